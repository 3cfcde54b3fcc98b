/*
 * Chooses the source per call, so setSource takes effect at once.
 */
#include "game/flight/FlightInput.h"

#include "game/flight/PlatformFlightInput.h"

namespace game {

const FlightInputSource& FlightInput::source() {
  return source_ ? *source_ : PlatformFlightInput::instance();
}

}  // namespace game
