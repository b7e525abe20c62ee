// The arrows around the avatar: which are shown in each mode and where they point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/CompassView.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Gameplay::ViewControllers::CompassView;

// An avatar with its compass a little above the ground, and targets around it.
struct CompassWorld {
    CompassWorld() {
        avatar = &scene().CreateObject("Avatar");
        Engine::SceneObject& holder = scene().CreateObject("Compass", &avatar->transform());
        holder.transform().SetLocalPosition({0, 0.1f, 0});
        compass = &holder.AddComponent<CompassView>();
    }
    Engine::Scene& scene() { return clocked.scene; }
    Engine::Transform& Target(const char* name, Engine::Vector3 at) {
        Engine::SceneObject& t = scene().CreateObject(name);
        t.transform().SetPosition(at);
        return t.transform();
    }
    // The shown arrows: tutorial ones, then the home one.
    std::vector<const Engine::SceneObject*> Shown() const {
        std::vector<const Engine::SceneObject*> shown;
        for (const auto& arrow : compass->TutorialCompasses())
            if (arrow && arrow->ActiveInHierarchy()) shown.push_back(arrow.Get());
        if (compass->CompassHome().ActiveInHierarchy()) shown.push_back(&compass->CompassHome());
        return shown;
    }
    void Frames(int n) { clocked.Frames(n); }

    TestSupport::ClockedScene clocked;
    Engine::SceneObject* avatar = nullptr;
    CompassView* compass = nullptr;
};

// Heading on the ground in degrees, clockwise from +z (the world's forward).
float Heading(Engine::Vector3 d) { return std::atan2(d.x, d.z) * 180.0f / 3.14159265f; }

float HeadingTo(const Engine::SceneObject& arrow, const Engine::Transform& target) {
    return Heading(target.Position() - arrow.transform().Position());
}

// Where the drawn arrow points: from its pivot to its head, which must lie flat and be drawn.
float DrawnHeading(const Engine::SceneObject& arrow) {
    const Engine::Transform* head = arrow.transform().Find("Head");
    EXPECT_NE(head, nullptr);
    if (!head) return NAN;
    const auto* mesh = head->sceneObject().GetComponent<Engine::MeshRenderer>();
    EXPECT_TRUE(mesh && mesh->IsActiveAndEnabled() && mesh->Visible());
    const Engine::Vector3 out = head->Position() - arrow.transform().Position();
    EXPECT_NEAR(out.y, 0, 1e-4f) << "level with the compass";
    EXPECT_GT(std::hypot(out.x, out.z), 0.5f) << "clear of the avatar's body";
    // The cone's tip (its local up) points the way the arrow does.
    const Engine::Vector3 tip = head->Rotation() * Engine::kUp;
    EXPECT_NEAR(Heading(tip), Heading(out), 0.5f);
    EXPECT_NEAR(tip.y, 0, 1e-4f);
    return Heading(out);
}

TEST(CompassView, TheHomeArrowPointsHomeFromWhereverTheAvatarStandsAndFacesLevel) {
    CompassWorld w;
    Engine::Transform& home = w.Target("Home", {10, 5, 10});
    w.compass->SetupBasicView(&home);
    w.Frames(1);
    ASSERT_EQ(w.Shown(), std::vector<const Engine::SceneObject*>{&w.compass->CompassHome()});
    EXPECT_NEAR(DrawnHeading(w.compass->CompassHome()), 45, 0.5f);

    // The avatar walks and turns; the arrow still points home, not where the avatar faces.
    w.avatar->transform().SetPosition({10, 0, 0});
    w.avatar->transform().SetRotation(Engine::Euler(0, 135, 0));
    w.Frames(1);
    EXPECT_NEAR(DrawnHeading(w.compass->CompassHome()), 0, 0.5f);
    w.avatar->transform().SetPosition({20, 0, 20});
    w.Frames(1);
    EXPECT_NEAR(DrawnHeading(w.compass->CompassHome()), HeadingTo(w.compass->CompassHome(), home), 0.5f);
    EXPECT_NEAR(std::fabs(DrawnHeading(w.compass->CompassHome())), 135, 0.5f);
}

TEST(CompassView, TutorialTargetsGetOneArrowEachAndTheHomeArrowComesBackAfter) {
    CompassWorld w;
    Engine::Transform& home = w.Target("Home", {0, 0, 10});
    w.compass->SetupBasicView(&home);
    w.Frames(1);

    // The tutorial takes over: no main target, three targets.
    std::vector<Engine::Transform*> targets{&w.Target("A", {10, 0, 0}), &w.Target("B", {0, 0, -10}),
                                            &w.Target("C", {-10, 0, 0})};
    w.compass->SetupBasicView(nullptr);
    w.compass->SetupTutorialView(targets);
    w.Frames(1);
    auto shown = w.Shown();
    ASSERT_EQ(shown.size(), 3u);
    const float expected[3] = {90, 180, -90};
    for (int i = 0; i < 3; ++i) {
        const float drawn = DrawnHeading(*shown[i]);
        EXPECT_NEAR(std::remainder(drawn - expected[i], 360.0f), 0, 0.5f) << "arrow " << i;
    }

    // Fewer targets: the extra arrow is hidden, the others follow their new targets.
    targets[0]->SetPosition({0, 0, 10});
    w.compass->SetupTutorialView({targets[0]});
    w.Frames(1);
    shown = w.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(DrawnHeading(*shown[0]), 0, 0.5f);

    // Inside a building every arrow hides; stepping out brings back the tutorial's.
    w.compass->HideCompassView();
    w.Frames(1);
    EXPECT_TRUE(w.Shown().empty());
    w.compass->RestoreCompassView();
    w.Frames(1);
    ASSERT_EQ(w.Shown().size(), 1u);

    // The tutorial clears its targets and gives the main building back.
    w.compass->SetupTutorialView({});
    w.compass->SetupBasicView(&home);
    w.Frames(1);
    ASSERT_EQ(w.Shown(), std::vector<const Engine::SceneObject*>{&w.compass->CompassHome()});
    w.compass->HideCompassView();
    w.compass->RestoreCompassView();
    w.Frames(1);
    ASSERT_EQ(w.Shown(), std::vector<const Engine::SceneObject*>{&w.compass->CompassHome()});
    EXPECT_NEAR(DrawnHeading(w.compass->CompassHome()), 0, 0.5f);
}

TEST(CompassView, WithAMainTargetSetTheTutorialArrowsKeepTheirDirection) {
    CompassWorld w;
    Engine::Transform& target = w.Target("A", {10, 0, 0});
    w.compass->SetupTutorialView({&target});
    w.Frames(1);
    const Engine::SceneObject& arrow = *w.compass->TutorialCompasses().front();
    ASSERT_NEAR(DrawnHeading(arrow), 90, 0.5f);
    Engine::Transform& home = w.Target("Home", {0, 0, -10});
    w.compass->SetupBasicView(&home);
    EXPECT_FALSE(w.compass->CompassHome().ActiveSelf()) << "tutorial targets keep the home arrow away";
    target.SetPosition({0, 0, 10});
    w.Frames(1);
    EXPECT_NEAR(DrawnHeading(arrow), 90, 0.5f);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
