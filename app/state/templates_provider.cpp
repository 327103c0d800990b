/*
 * Keeps the template list in step with the server by changing it locally after a confirmed call
 * instead of fetching it again. Saving and removing share one order: hold the notifier alive,
 * await the server, then edit the list as it stands at that moment. A call that throws never
 * reaches the edit.
 */
#include "app/state/templates_provider.h"

#include "app/state/checked_write.h"
#include "app/state/lost_creates.h"
#include "app/state/repository_load.h"

#include <algorithm>

namespace quorvel {

const NotifierProvider<TemplatesNotifier> templatesProvider;

QCoro::Task<QList<CardTemplate>> TemplatesNotifier::build() {
  return loadFromRepository(ref(), &QuorvelRepository::fetchTemplates);
}

QCoro::Task<void> TemplatesNotifier::save(TemplateDraft draft) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  // Copied before the draft is moved into the create call, because the matching by name needs it
  // as well.
  const QString name = draft.name;
  const CardTemplate created =
      co_await ref()
          .notifier(lostCreatesProvider)
          ->createOnce<CardTemplate>(
              QStringLiteral("templates:"), name, currentValueOrNone().value_or(QList<CardTemplate>()),
              [name](const CardTemplate& entry) { return entry.name() == name; },
              [repository]() -> QCoro::Task<QList<CardTemplate>> { co_return co_await repository->fetchTemplates(); },
              [repository, draft = std::move(draft)]() -> QCoro::Task<CardTemplate> {
                co_return co_await repository->createTemplate(draft.name, draft.title, draft.description,
                                                              draft.durationMinutes, draft.priority, draft.energy,
                                                              draft.checklist);
              });
  // The list is read again after the await, so changes made while the call was running are kept.
  QList<CardTemplate> templates = withMade(currentValueOrNone().value_or(QList<CardTemplate>()), created);
  // Names that differ only in case, such as "Call" and "call", compare equal and keep their
  // relative order.
  std::stable_sort(templates.begin(), templates.end(), [](const CardTemplate& a, const CardTemplate& b) {
    return a.name().toLower() < b.name().toLower();
  });
  setData(std::move(templates));
}

QCoro::Task<void> TemplatesNotifier::remove(QString id) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  co_await checkedWrite([repository, id]() -> QCoro::Task<void> { co_await repository->deleteTemplate(id); },
                        [repository, id]() -> QCoro::Task<bool> {
                          const QList<CardTemplate> held = co_await repository->fetchTemplates();
                          // The removal stands when no template on the server has the id, which
                          // includes an empty list.
                          co_return std::none_of(held.begin(), held.end(),
                                                 [&](const CardTemplate& entry) { return entry.id() == id; });
                        });
  QList<CardTemplate> templates = currentValueOrNone().value_or(QList<CardTemplate>());
  // Matches by id, so a template already gone from the local list is no error.
  templates.removeIf([&](const CardTemplate& entry) { return entry.id() == id; });
  setData(std::move(templates));
}

}  // namespace quorvel
