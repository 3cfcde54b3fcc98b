#include "tests/game/characters/StreetTestScene.h"

// The street reaches the mission side by operation name, so these answer as the real ones do.
SKYWAY_REGISTER_AS(streettest::FakePoliceCaller, "StreetTest.PoliceCaller")
    .method("policeCall", &streettest::FakePoliceCaller::policeCall);
SKYWAY_REGISTER_AS(streettest::FakeMissionManager, "StreetTest.MissionManager")
    .method("GameOverFunction", &streettest::FakeMissionManager::GameOverFunction);
