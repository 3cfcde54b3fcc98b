#pragma once
// What a delivery and a taxi ride have in common: the bot walks to the vehicle, gets on by the
// on-screen button, drives to a pick-up point and stops there until what it carries is on
// board, drives to the destination that then shows and stops until it is off again; the run
// is done when the mission is completed, its panel shows and the cash has grown by exactly the
// mission's pay; then the bot gets off. The task says what is carried and how it shows.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/CarDriver.h"
#include "game/bot/VehicleBoarding.h"

namespace bot {

class ErrandTask : public BotTask {
 public:
  // The words and the waits of one kind of run.
  struct Words {
    const char* task;         // "delivery": the report's first word
    const char* vehicle;      // the object name of the vehicle to board
    const char* pickUp;       // the object name of the pick-up point
    const char* cargo;        // "the parcel", "the fare"
    const char* drivingVerb;  // "riding", "driving"
    const char* leaving;      // "got off the bike"
    double loadSeconds;       // how long loading may take once standing
    bool bike;                // steer as a rider, with the bars turned less
  };

  explicit ErrandTask(Words words) : words_(words) {}
  double timeLimit() const override { return 150.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 protected:
  // Finds what the run needs on `vehicle` and in the scene; "" when all is there, else why not.
  virtual std::string prepare(Bot& bot, engine::GameObject& vehicle) = 0;
  // Whether the cargo still exists.
  virtual bool cargoExists() const = 0;
  // Whether the cargo is on board `vehicle`.
  virtual bool onBoard(const engine::GameObject& vehicle) const = 0;
  // Once on board: the destination it asks for, and "" when what shows of it is right, else why
  // not.
  virtual std::string loaded(Bot& bot, engine::GameObject& vehicle, double waited) = 0;
  // Every frame on the way to the destination.
  virtual void onTheWay(Bot&) {}
  // Whether the cargo has got off at the end.
  virtual bool offBoard(const engine::GameObject& vehicle) const = 0;
  // After pay: "" when what the task checks holds, else why not; `line` gets the report.
  virtual std::string delivered(Bot& bot, int cash, std::string& line) = 0;

  engine::GameObject* destination() const { return destination_.get(); }
  void setDestination(engine::GameObject* d) { destination_.reset(d); }
  const CarDriver& driver() const { return driver_; }

 private:
  enum class Stage { Board, ToPickUp, Loading, ToDestination, Unloading, GetOff, Done };
  BotStatus fail(Bot& bot, const std::string& why);
  // Sets off for `goal` from where the vehicle stands.
  void setOff(Bot& bot, engine::GameObject& vehicle, const engine::Vector3& goal, float pullOut);
  // One frame of a leg: true once it stands at the end; fails after a minute.
  bool drive(Bot& bot, const std::string& to, BotStatus& status);

  Words words_;
  Stage stage_ = Stage::Board;
  VehicleBoarding boarding_;
  CarDriver driver_;
  engine::Ref<engine::GameObject> pickUp_;
  engine::Ref<engine::GameObject> destination_;
  double stageTime_ = 0;
  int cashBefore_ = 0;
  std::string result_;
};

}  // namespace bot
