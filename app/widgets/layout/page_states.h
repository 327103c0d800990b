#pragma once

#include "app/widgets/glass/kit_paint.h"
#include "platform/export.h"

#include <QStackedWidget>
#include <QString>

class QLayoutItem;

namespace quorvel {

class PlainLabel;
class QuorvelSpinner;

struct PageStatesLook {
  double spinner = 32;
  Tone failureTone = Tone::muted;
  int minimumHeight = 0;    // of the loading and the failure page
  int spinnerPadding = -1;  // above and below the spinner; -1: the layout's own margins
  Qt::Alignment failureAlignment = Qt::AlignCenter;
  // Sized by the page it shows rather than by its largest one, so a sheet or dialog that loads
  // is as tall as its spinner.
  bool fitShownPage = false;
};

// The states of a page that loads: a spinner while loading, a failure text, and the pages the owner
// adds after them (its content, an empty page). `name` names the parts: name + "-loading" the
// spinner, name + "-error" the failure text.
class QUORVEL_EXPORT PageStates : public QStackedWidget {
  Q_OBJECT
public:
  explicit PageStates(const QString& name, PageStatesLook look = {}, QWidget* parent = nullptr);

  QWidget* loadingPage() const { return _loading; }
  QuorvelSpinner* spinner() const { return _spinner; }
  PlainLabel* failure() const { return _failure; }

  void showLoading();
  void showFailure(const QString& text);
  bool isLoading() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

private:
  // The layout's entry of the page shown, when the states are sized by it.
  QLayoutItem* shownItem() const;

  bool _fitShownPage;
  QWidget* _loading;
  QuorvelSpinner* _spinner;
  PlainLabel* _failure;
  QString _announced;  // the failure last read out
};

}  // namespace quorvel
