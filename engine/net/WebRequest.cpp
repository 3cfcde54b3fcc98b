/*
 * Passes new requests to the running engine's WebService and keeps completion callbacks until
 * WebService::beginFrame() runs them.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Engine.h"
#include "engine/net/WebService.h"

namespace engine {

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return Engine::current()->service<WebService>().getText(std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
  return Engine::current()->service<WebService>().getImage(std::move(url));
}

void WebRequest::onDone(std::function<void(WebRequest&)> callback) {
  if (!callback) return;
  // done_ and callbacks_ have no lock, so this must be called on the main thread.
  if (done_) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

}  // namespace engine
