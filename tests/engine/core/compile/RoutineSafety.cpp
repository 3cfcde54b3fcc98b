// Compiled (not linked) by the RoutineSafety tests, one case at a time: the unsafe shapes of a
// routine must not compile, the safe ones must.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

using engine::Routine;

struct Blinker : engine::Component {
  int blinks = 0;
  Routine Blink(float seconds, std::string label) {  // a member taking values: fine
    co_await engine::WaitForSeconds(seconds);
    label += "!";
    ++blinks;
  }
  Routine Quiet() const { co_return; }
};

Routine fade(Blinker& target, float seconds) {  // a free function given its component: fine
  co_await engine::WaitForSeconds(seconds);
  ++target.blinks;
}
Routine countdown(int n) {
  while (n-- > 0) co_await engine::NextFrame();
}

#if defined(CASE_CapturingLambda)
Routine make(Blinker& b) {
  auto body = [&b]() -> Routine {
    co_await engine::NextFrame();
    ++b.blinks;
  };
  return body();
}
#elif defined(CASE_ReferenceParameter)
Routine named(Blinker& b, const std::string& name) {
  co_await engine::NextFrame();
  b.setName(name);
}
#elif defined(CASE_ReferenceToAValue)
Routine counter(int& n) {
  co_await engine::NextFrame();
  ++n;
}
#elif defined(CASE_OtherClassMember)
struct Helper {
  int n = 0;
  Routine Run() {
    co_await engine::NextFrame();
    ++n;
  }
};
#endif
