#include "core/app/ArrivalRouter.h"

#include "platform/FolderEvents.h"

namespace kelvane {

void ArrivalRouter::operator()(const QString& path, quint32 flags) const {
    const bool isNewFile = flags & (FolderEventFlag::ItemCreated | FolderEventFlag::ItemRenamed);
    // The copy of the steps keeps the completion valid however long the service holds it.
    const Steps steps = m_steps;
    auto completion = [steps, path] { ArrivalRouter(steps).triageStep(path); };
    if (m_steps.offerToCopyService && m_steps.offerToCopyService(path, isNewFile, completion))
        return;
    triageStep(path);
}

void ArrivalRouter::triageStep(const QString& path) const {
    if (m_steps.isPaused && m_steps.isPaused())
        return;
    if (m_steps.triage && m_steps.triage(path) && m_steps.postNewAction)
        m_steps.postNewAction();
}

} // namespace kelvane
