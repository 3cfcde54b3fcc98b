#include "tests/game/characters/StreetTestScene.h"

// Registered under the mission side's names: the street finds them as it finds the real ones.
SKYWAY_REGISTER_AS(streettest::FakePoliceCaller, "InstantiateTest")
    .method("policeCall", &streettest::FakePoliceCaller::policeCall);
SKYWAY_REGISTER_AS(streettest::FakeMissionManager, "CustomGameManager")
    .method("GameOverFunction", &streettest::FakeMissionManager::GameOverFunction);
