#include "ui/components/SaveNotices.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "persistence/Persistence.h"
#include "ui/common/ScreenController.h"
#include "ui/screens/GameScreen.h"
#include "widgets/TextFormat.h"

namespace Tessaloom::Gorvex::UI::Components {

namespace {
// From the screen's sides.
constexpr float kEdge = 16;
}  // namespace

SaveNoticesView::SaveNoticesView(Parts p) : parts(std::move(p)) {}

void SaveNoticesView::Awake() {
    if (parts.savingFails) parts.savingFails->SetActive(false);
    if (parts.saveDamaged) parts.saveDamaged->SetActive(false);
}

void SaveNoticesView::ShowSaveDamaged(int recovered, int total) {
    if (!parts.saveDamagedText) return;
    const std::string& format = total >= 0 ? parts.saveDamagedFormat : parts.saveDamagedUnknownTotalFormat;
    parts.saveDamagedText->SetText(Common::FormatText(format, {std::to_string(recovered), std::to_string(total)}));
    damagedPending = true;
    damagedUntil = -1;
}

bool SaveNoticesView::SavingFailsShown() const { return parts.savingFails && parts.savingFails->ActiveInHierarchy(); }

bool SaveNoticesView::SaveDamagedShown() const { return parts.saveDamaged && parts.saveDamaged->ActiveInHierarchy(); }

void SaveNoticesView::Update() {
    // Over the world and the game screen (also while the tutorial keeps that hidden), not
    // over another screen: the shop's cards and buttons fill the screen.
    const auto* controller = Common::ScreenController::Instance();
    const Common::BaseScreen* screen = controller ? controller->CurrentScreen() : nullptr;
    const bool playing = !screen || dynamic_cast<const Screens::GameScreen*>(screen);
    // Read each frame rather than told: a failure of the saves made while the game was
    // being set up, before this view existed, shows as well.
    if (parts.savingFails) parts.savingFails->SetActive(playing && Model::Persistence::SavingFails());
    if (parts.saveDamaged) {
        const double now = scene().GetTime().TimeSinceStart();
        if (damagedPending && playing && damagedUntil < 0) damagedUntil = now + parts.saveDamagedSeconds;
        if (damagedPending && damagedUntil >= 0 && now >= damagedUntil) damagedPending = false;
        parts.saveDamaged->SetActive(playing && damagedPending);
    }
    Place();
}

void SaveNoticesView::Place() {
    const Engine::UI::Canvas* canvas = Engine::UI::Canvas::RootOf(sceneObject());
    if (!canvas) return;
    const float room = canvas->Size().x - 2 * kEdge;
    float y = parts.bottom;
    for (Engine::SceneObject* panel : {parts.savingFails, parts.saveDamaged}) {
        if (!panel || !panel->ActiveSelf()) continue;
        Engine::UI::RectTransform& rt = Engine::UI::RectOf(*panel);
        const Engine::Vector2 size = rt.SizeDelta();
        const float width = std::min(parts.width, room);
        if (size.x != width) rt.SetSizeDelta({width, size.y});
        if (rt.AnchoredPosition() != Engine::Vector2(0, y)) rt.SetAnchoredPosition({0, y});
        y += size.y + parts.gap;
    }
}

}  // namespace Tessaloom::Gorvex::UI::Components
