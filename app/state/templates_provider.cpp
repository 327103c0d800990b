#include "app/state/templates_provider.h"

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
  const CardTemplate created = co_await repository->createTemplate(
      std::move(draft.name), std::move(draft.title), std::move(draft.description), draft.durationMinutes,
      draft.priority, draft.energy, std::move(draft.checklist));
  QList<CardTemplate> templates = currentValueOrNone().value_or(QList<CardTemplate>());
  templates.append(created);
  std::stable_sort(templates.begin(), templates.end(), [](const CardTemplate& a, const CardTemplate& b) {
    return a.name().toLower() < b.name().toLower();
  });
  setData(std::move(templates));
}

QCoro::Task<void> TemplatesNotifier::remove(QString id) {
  const auto self = keepAlive();
  const std::shared_ptr<QuorvelRepository> repository = ref().read(repositoryProvider);
  co_await repository->deleteTemplate(id);
  QList<CardTemplate> templates = currentValueOrNone().value_or(QList<CardTemplate>());
  templates.removeIf([&](const CardTemplate& entry) { return entry.id() == id; });
  setData(std::move(templates));
}

}  // namespace quorvel
