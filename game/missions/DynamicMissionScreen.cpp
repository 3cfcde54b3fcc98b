/*
 * Fills and shows a pop-up card from the network. Once started, DownloadList fetches the list,
 * puts one entry into currentStats and launches DownloadPicture, which reads that entry and ends
 * by calling OpenScreen. A failed step ends the chain early, so the card is not opened. Showing
 * and hiding only change the canvas group found in awake, and the chosen entry outlives a close.
 */
#include "game/missions/DynamicMissionScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Application.h"
#include "engine/net/ImageAsset.h"
#include "engine/net/WebRequest.h"
#include "game/missions/MissionList.h"

SKYWAY_REGISTER(DynamicMissionScreen)
    .method("OpenScreen", &DynamicMissionScreen::OpenScreen)
    .method("OnClose", &DynamicMissionScreen::OnClose)
    .method("OnGetIt", &DynamicMissionScreen::OnGetIt);

void DynamicMissionScreen::describe(engine::Fields& f) {
  f("link", link)("fileHost", fileHost)("txt_Name", txt_Name)("img_Game", img_Game)(
      "btn_GetIt", btn_GetIt)("btn_Close", btn_Close);
}

void DynamicMissionScreen::awake() {
  if (btn_Close) btn_Close->onClick.addListener([this] { OnClose(); });
  if (btn_GetIt) btn_GetIt->onClick.addListener([this] { OnGetIt(); });
  // The picture works as a second get-it button when its object carries a Button.
  if (img_Game)
    if (auto* pictureButton = img_Game->getComponent<engine::Button>())
      pictureButton->onClick.addListener([this] { OnGetIt(); });
  canvasGroup = getComponent<engine::CanvasGroup>();
}

void DynamicMissionScreen::start() {
  startRoutine(DownloadList());
}

void DynamicMissionScreen::OpenScreen() {
  if (!canvasGroup) return;
  canvasGroup->alpha = 1;
  canvasGroup->interactable = true;
  canvasGroup->blocksRaycasts = true;
}

void DynamicMissionScreen::OnClose() {
  if (!canvasGroup) return;
  // Alpha alone would only make the card invisible; the other two settings stop it from taking
  // presses meant for what lies beneath.
  canvasGroup->alpha = 0;
  canvasGroup->interactable = false;
  canvasGroup->blocksRaycasts = false;
}

void DynamicMissionScreen::OnGetIt() {
  // Closing leaves currentStats untouched, so the link can still be read afterwards.
  OnClose();
  engine::Application::openURL(currentStats.game_link);
}

engine::Routine DynamicMissionScreen::DownloadList() {
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(link);
  co_await engine::WaitForRequest(request);
  if (!request->succeeded()) co_return;  // the web service has logged why
  std::optional<ParsedMissionList> parsed = MissionList::parse(request->text());
  if (!parsed) co_return;
  org_MissionStats = MissionList::arrange(*parsed);
  std::optional<MissionStats> chosen =
      MissionList::choose(org_MissionStats, engine::Application::identifier());
  if (!chosen) co_return;
  // Must be set before DownloadPicture starts, because that routine takes thumbnail_id from it.
  currentStats = *chosen;
  startRoutine(DownloadPicture());
  if (txt_Name) txt_Name->setText(currentStats.name);
}

engine::Routine DynamicMissionScreen::DownloadPicture() {
  const std::string host = fileHost.empty() ? MissionList::defaultFileHost() : fileHost;
  std::shared_ptr<engine::WebRequest> request =
      engine::WebRequest::GetTexture(MissionList::pictureUrl(host, currentStats.thumbnail_id));
  co_await engine::WaitForRequest(request);
  if (!request->succeeded()) {
    engine::Log::info("WWW Error: " + request->error());
    co_return;
  }
  if (btn_GetIt) btn_GetIt->interactable = true;
  if (img_Game) img_Game->sprite = engine::ImageAsset::publish(request->texture());
  OpenScreen();
}
