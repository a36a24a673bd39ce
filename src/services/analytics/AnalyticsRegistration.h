#pragma once
// The project-wide composition's analytics group: the mapping service, the outside-service installer,
// the UI context, the nineteen handlers and the start-up that subscribes them, in that order. The root
// composition calls this first, with the mapping configuration it was given (which may be none).

#include "engine/di/ContainerBuilder.h"
#include "services/analytics/AnalyticsEventMappingConfig.h"
#include "services/firebase/FirebaseInstaller.h"

#include <memory>

namespace ZAV::ThirdParty {

// `firebaseInstaller` carries the outside services; by default the local stand-ins in the live
// application's data folder.
void RegisterAnalytics(Engine::ContainerBuilder& builder, std::shared_ptr<AnalyticsEventMappingConfig> mappingConfig,
                       FirebaseInstaller firebaseInstaller = FirebaseInstaller());

}  // namespace ZAV::ThirdParty
