/*
 * Keeps the id of each frame step a service adds, so that its destructor can remove them all.
 */
#include "engine/core/Service.h"

#include "engine/core/Engine.h"

namespace engine {

Service::~Service() {
  for (uint64_t id : steps_) engine_.removeFrameStep(id);
}

void Service::runIn(FramePhase phase, int order, std::string name, std::function<void()> step) {
  steps_.push_back(engine_.addFrameStep(phase, order, std::move(name), std::move(step)));
}

}  // namespace engine
