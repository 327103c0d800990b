/*
 * Builds one page that shows the kit's controls side by side in their different states, for the
 * screenshot test to photograph. The constructor does nearly all the work: it fills four cards,
 * each a column of rows, and places them in a two by two grid. Nothing is wired to signals, so
 * each state is set by hand and stays as built. A few focusable controls are kept in a list, which
 * the screenshot test walks to picture keyboard focus. Controls are created without a parent and
 * get one when their layout is attached to a card.
 */
#include "tests/widgets/kit_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/theme/app_palette.h"
#include "app/widgets/controls/button.h"
#include "app/widgets/controls/ink_check.h"
#include "app/widgets/controls/option_chip.h"
#include "app/widgets/controls/quorvel_spinner.h"
#include "app/widgets/controls/switch.h"
#include "app/widgets/motion/rolling_number.h"
#include "app/widgets/text/plain_label.h"
#include "app/widgets/text/text_area.h"
#include "app/widgets/text/text_field.h"

namespace quorvel::test {

namespace {

// A raised panel in the surface colour.
class Card final : public QWidget {
public:
  // Installs the column layout that column() relies on, with the title as its first entry, so
  // whatever is added later goes below the title.
  explicit Card(const QString& title, QWidget* parent = nullptr) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    column->addWidget(new PlainLabel(title, TextStyle::titleMedium, Tone::ink));
  }
  // The cast is valid because the constructor installs a QVBoxLayout and a widget keeps its layout
  // until that is deleted. Replacing it with another kind of layout would break this.
  QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
  // The palette is looked up on each paint rather than stored, so one page can be pictured in
  // light and then in dark without being rebuilt.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppPalette::of(this).surface);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
  }
};

// Adding the line to the column passes ownership to it, and widgets put in the line become
// children of the card. The line has no trailing stretch: callers add one where controls should
// keep their own width at the left.
QHBoxLayout* row(QVBoxLayout* column, int spacing = 12) {
  auto* line = new QHBoxLayout;
  line->setSpacing(spacing);
  column->addLayout(line);
  return line;
}

}  // namespace

KitPage::KitPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kit-page"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(32, 28, 32, 32);
  outer->setSpacing(20);
  outer->addWidget(new PlainLabel(QStringLiteral("Bouwstenen"), TextStyle::displayLarge));
  auto* grid = new QGridLayout;
  grid->setSpacing(20);
  outer->addLayout(grid);

  // Buttons.
  auto* buttons = new Card(QStringLiteral("Knoppen"));
  auto* r1 = row(buttons->column());
  auto* filled = new Button(ButtonKind::filled, QStringLiteral("Inloggen"));
  r1->addWidget(filled);
  auto* withIcon = new Button(ButtonKind::filled, QStringLiteral("Toevoegen"));
  withIcon->setGlyph(Icon::plus);
  r1->addWidget(withIcon);
  auto* busy = new Button(ButtonKind::filled, QStringLiteral("Account maken"));
  busy->setBusy(true);
  r1->addWidget(busy);
  auto* disabledFilled = new Button(ButtonKind::filled, QStringLiteral("Opslaan"));
  disabledFilled->setEnabled(false);
  r1->addWidget(disabledFilled);
  // Takes up the width left over in the row, which would otherwise be shared out among or between
  // the buttons.
  r1->addStretch();
  auto* r2 = row(buttons->column());
  auto* outlined = new Button(ButtonKind::outlined, QStringLiteral("Annuleren"));
  r2->addWidget(outlined);
  auto* outlinedOff = new Button(ButtonKind::outlined, QStringLiteral("Uitgeschakeld"));
  outlinedOff->setEnabled(false);
  r2->addWidget(outlinedOff);
  auto* text = new Button(ButtonKind::text, QStringLiteral("Nog geen account? Maak er een"));
  r2->addWidget(text);
  auto* muted = new Button(ButtonKind::text, QStringLiteral("Server"));
  muted->setTone(Tone::muted);
  r2->addWidget(muted);
  r2->addStretch();
  // Icon buttons stand closer together than the default spacing of 12 used for the rows with text.
  auto* r3 = row(buttons->column(), 4);
  auto* back = new Button(Icon::arrowLeft, QStringLiteral("Terug"));
  back->setTone(Tone::ink);
  r3->addWidget(back);
  r3->addWidget(new Button(Icon::gear, QStringLiteral("Instellingen")));
  auto* remove = new Button(Icon::trash, QStringLiteral("Verwijderen"));
  remove->setTone(Tone::danger);
  r3->addWidget(remove);
  auto* accentIcon = new Button(Icon::users, QStringLiteral("Gedeeld bord"));
  // The constructor was given only the icon, so the filled face is chosen by setting the same
  // glyph again.
  accentIcon->setGlyph(Icon::users, IconFace::fill);
  accentIcon->setTone(Tone::accent);
  r3->addWidget(accentIcon);
  auto* offIcon = new Button(Icon::arrowsClockwise, QStringLiteral("Nu verversen"));
  offIcon->setEnabled(false);
  r3->addWidget(offIcon);
  r3->addStretch();
  grid->addWidget(buttons, 0, 0);

  // Switches, chips and the small views.
  auto* choices = new Card(QStringLiteral("Keuzes"));
  auto* s1 = row(choices->column(), 16);
  auto* off = new Switch(false);
  // A switch is built from its on or off value alone and carries no text, so each one here gets an
  // accessible name that tells its state.
  off->setAccessibleName(QStringLiteral("Uit"));
  s1->addWidget(off);
  auto* on = new Switch(true);
  on->setAccessibleName(QStringLiteral("Aan"));
  s1->addWidget(on);
  auto* offDisabled = new Switch(false);
  offDisabled->setAccessibleName(QStringLiteral("Uit, uitgeschakeld"));
  offDisabled->setEnabled(false);
  s1->addWidget(offDisabled);
  auto* onDisabled = new Switch(true);
  onDisabled->setAccessibleName(QStringLiteral("Aan, uitgeschakeld"));
  onDisabled->setEnabled(false);
  s1->addWidget(onDisabled);
  s1->addStretch();
  auto* c1 = row(choices->column(), 8);
  auto* chip = new OptionChip(QStringLiteral("15 min"));
  c1->addWidget(chip);
  c1->addWidget(new OptionChip(QStringLiteral("30 min"), true));
  c1->addWidget(new OptionChip(QStringLiteral("Morgen"), false, Icon::sun));
  c1->addWidget(new OptionChip(QStringLiteral("Hoog"), true, Icon::flag));
  auto* chipOff = new OptionChip(QStringLiteral("Niet beschikbaar"));
  chipOff->setEnabled(false);
  c1->addWidget(chipOff);
  c1->addStretch();
  auto* v1 = row(choices->column(), 18);
  v1->addWidget(new QuorvelSpinner(20));
  v1->addWidget(new QuorvelSpinner(32));
  v1->addWidget(new QuorvelSpinner(48));
  v1->addWidget(new InkCheck(false, 24));
  v1->addWidget(new InkCheck(true, 24));
  v1->addWidget(new InkCheck(true, 32));
  v1->addWidget(new RollingNumber(42, textFont(TextStyle::headlineMedium), QStringLiteral(" min")));
  // A negative value with its own suffix stands next to the positive one, so the picture also
  // shows how the sign is drawn.
  v1->addWidget(new RollingNumber(-7, textFont(TextStyle::headlineMedium), QStringLiteral("%"), {}, std::nullopt));
  v1->addStretch();
  // Cards in one grid row are stretched to the same height. This stretch takes the extra height at
  // the bottom, so the rows above stay packed under the title.
  choices->column()->addStretch();
  grid->addWidget(choices, 0, 1);

  // Text fields.
  auto* fields = new Card(QStringLiteral("Velden"));
  auto* f1 = row(fields->column());
  auto* email = new TextField(QStringLiteral("E-mailadres"));
  // Fields in a row can differ in height, since some carry a helper or an error line. Aligning to
  // the top keeps their boxes level; without it the shorter ones would be given the full row
  // height.
  f1->addWidget(email, 0, Qt::AlignTop);
  auto* name = new TextField(QStringLiteral("Naam (optioneel)"));
  name->setText(QStringLiteral("Sanne de Vries"));
  name->setHelper(QStringLiteral("Zo zien anderen je op gedeelde borden"));
  f1->addWidget(name, 0, Qt::AlignTop);
  auto* f2 = row(fields->column());
  auto* password = new TextField(QStringLiteral("Wachtwoord"), TextField::Mode::password);
  password->setText(QStringLiteral("geheim123"));
  password->setTrailing(Icon::eye, QStringLiteral("Toon wachtwoord"));
  password->setHelper(QStringLiteral("Minstens 10 tekens"));
  f2->addWidget(password, 0, Qt::AlignTop);
  auto* shown = new TextField(QStringLiteral("Wachtwoord"), TextField::Mode::password);
  shown->setText(QStringLiteral("geheim123"));
  // Hiding the text and choosing the trailing icon are separate calls, so they have to be kept in
  // step here: the hidden field gets the eye with "Toon", the visible one the struck eye with
  // "Verberg".
  shown->setPasswordHidden(false);
  shown->setTrailing(Icon::eyeSlash, QStringLiteral("Verberg wachtwoord"));
  shown->setError(QStringLiteral("Kies een wachtwoord van minstens 10 tekens."));
  f2->addWidget(shown, 0, Qt::AlignTop);
  auto* f3 = row(fields->column());
  auto* link = new TextField(QStringLiteral("Agenda-link"), TextField::Mode::readOnly);
  link->setText(
      QStringLiteral("https://quorvel.example/api/calendars/feed/7f3c9a2b4e5d6f708192a3b4c5d6e7f8091a2b3c.ics"));
  f3->addWidget(link, 0, Qt::AlignTop);
  // Has no label, only a hint, to show a field in that form.
  auto* server = new TextField(QString());
  server->setHint(QStringLiteral("https://server.example"));
  f3->addWidget(server, 0, Qt::AlignTop);
  auto* f4 = row(fields->column());
  auto* description = new TextArea;
  description->setHint(QStringLiteral("Voeg details toe..."));
  description->setText(
      QStringLiteral("Offerte van de aannemer nalopen: dakkapel, isolatie en de trap naar de zolder.\n"
                     "Vragen of de steiger in de prijs zit."));
  // The three text areas in this row each have stretch 1, so they share its width and no trailing
  // stretch is needed. They show a filled, an empty and a read-only area.
  f4->addWidget(description, 1, Qt::AlignTop);
  auto* emptyDescription = new TextArea;
  emptyDescription->setHint(QStringLiteral("Voeg details toe..."));
  f4->addWidget(emptyDescription, 1, Qt::AlignTop);
  auto* viewerDescription = new TextArea;
  viewerDescription->setReadOnly(true);
  viewerDescription->setHint(QStringLiteral("Geen beschrijving"));
  f4->addWidget(viewerDescription, 1, Qt::AlignTop);
  fields->column()->addStretch();
  grid->addWidget(fields, 1, 0);

  // Type scale.
  auto* type = new Card(QStringLiteral("Tekststijlen"));
  // The samples are plain char strings holding UTF-8, such as the middle dot in one of them, and
  // are therefore converted with fromUtf8 in the loop below.
  const std::pair<TextStyle, const char*> styles[] = {
      {TextStyle::displayMedium, "Jouw borden"},
      {TextStyle::headlineMedium, "Vrij tot 14:30"},
      {TextStyle::headlineSmall, "Weekoverzicht"},
      {TextStyle::title, "Inbox"},
      {TextStyle::bodyLarge, "Tandarts bellen voor controle"},
      {TextStyle::body, "Vandaag 14:00 · 45 min"},
      {TextStyle::small, "Zo zien anderen je op gedeelde borden"},
      {TextStyle::label, "PRIORITEIT"},
  };
  for (const auto& [style, sample] : styles)
    type->column()->addWidget(new PlainLabel(QString::fromUtf8(sample), style));
  // The tags belong to the sample: the picture shows whether a plain label draws them as
  // characters or takes them as markup.
  auto* mutedLine =
      new PlainLabel(QStringLiteral("<b>Geen opmaak</b> uit tekst van buiten"), TextStyle::body, Tone::muted);
  type->column()->addWidget(mutedLine);
  auto* danger = new PlainLabel(QStringLiteral("Dat is niet gelukt."), TextStyle::body, Tone::danger);
  type->column()->addWidget(danger);
  type->column()->addStretch();
  grid->addWidget(type, 1, 1);
  // Splits the width 3 to 2 where the cards' minimum widths allow it. At the 1240 pixels used for
  // the pictures, the margins of 32 and the gap of 20 leave 1156, so about 694 for the left column
  // and 462 for the right.
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  outer->addStretch();

  // The order here is the order from top to bottom in the focus picture, which gives each entry a
  // band of 90 pixels, so these 8 make it 720 high. Choose only enabled controls, as a disabled
  // one can't take focus. The pointers aren't owned by the list; the widgets live as long as the
  // page.
  _focusables = {filled, outlined, text, back, off, chip, email, description};
}

// Covers the whole page, margins included. The screenshot test compares the pixel at (4, 4) with
// the background colour, which works because the margins keep that corner free of controls.
void KitPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppPalette::of(this).background);
}

}  // namespace quorvel::test
