#pragma once

#include "app/models/card_template.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

// What TemplatesNotifier::save sends, unchanged, to the server.
struct TemplateDraft {
  QString name;
  QString title;
  std::optional<QString> description;
  std::optional<int> durationMinutes;
  std::optional<int> priority;
  std::optional<int> energy;
  QStringList checklist;
};

// The user's card templates, in the server's order until one is saved. A failed call leaves the
// list as it was.
class TemplatesNotifier : public AsyncNotifier<QList<CardTemplate>> {
public:
  QCoro::Task<QList<CardTemplate>> build() override;

  // Creates the template and sorts the whole list by name, ignoring case.
  QCoro::Task<void> save(TemplateDraft draft);
  QCoro::Task<void> remove(QString id);
};

extern const NotifierProvider<TemplatesNotifier> templatesProvider;

}  // namespace quorvel
