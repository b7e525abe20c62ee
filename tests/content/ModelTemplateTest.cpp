/*
 * Compares where a model's primitives are drawn with where child objects of the same pose would
 * be. The model is registered, instantiated under a holder and expected to carry one renderer per
 * part on its own object. AsChild then adds a reference child per part, and the matrices in the
 * render world's mesh records are held against the children's world matrices. Parts, renderers and
 * references are matched by index, so they have to keep one order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/WorldTemplates.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Engine::MeshRenderer;
using Engine::SceneObject;
using Engine::Vector3;

// A child object of the model, posed as the part says: where the primitive drew before.
SceneObject& AsChild(Engine::Scene& scene, SceneObject& model, const Content::PrimitivePart& part) {
    // Parented to the model itself, so the reference follows whatever moves the model or its
    // holder.
    SceneObject& child = scene.CreateObject("reference", &model.transform());
    child.transform().SetLocalPosition(part.position);
    child.transform().SetLocalScale(part.scale);
    child.transform().SetLocalRotation(Engine::Euler(part.rotation.x, part.rotation.y, part.rotation.z));
    return child;
}

// Block skins and plain models (shards, hidden skins) draw their primitives from the model's
// own object; each must draw exactly where it drew as a child of its own, also once the model
// moves, turns and scales (the spawn animation, the shards' scatter).
TEST(ModelTemplate, APlainModelsPrimitivesDrawWhereChildObjectsWould) {
    // The parts differ in what they put to the test: a turned one with uneven scale, one that is
    // shifted and scaled but not turned, and one turned in place at the origin.
    const std::vector<Content::PrimitivePart> parts = {
        {Engine::MeshKind::Cube, Engine::Color{0.5f, 0.4f, 0.3f}, {0.2f, 0.5f, -0.1f}, {1.1f, 0.9f, 0.7f}, {10, 35, -20}},
        {Engine::MeshKind::Sphere, Engine::Color{0.9f, 0.6f, 0.1f}, {-0.3f, 0.8f, 0.25f}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}},
        {Engine::MeshKind::Cylinder, Engine::Color{0.2f, 0.2f, 0.2f}, {0, 0, 0}, {1, 1, 1}, {90, 0, 45}},
    };
    for (const auto kind : {Content::ModelVisual::Kind::Plain, Content::ModelVisual::Kind::BlockSkin}) {
        SCOPED_TRACE(kind == Content::ModelVisual::Kind::Plain ? "plain" : "block skin");
        Engine::Scene scene;
        Engine::RenderWorld& world = scene.Service<Engine::RenderWorld>();
        Content::RegisterModel(scene, {"rock", kind, parts, ""});
        SceneObject& holder = scene.CreateObject("holder");
        holder.transform().SetPosition({3, 0, -7});
        SceneObject& model = scene.Instantiate("rock", &holder.transform());
        EXPECT_EQ(model.transform().ChildCount(), 0) << "no object per primitive";
        const std::vector<MeshRenderer*> renderers = model.GetComponents<MeshRenderer>();
        ASSERT_EQ(renderers.size(), parts.size());
        std::vector<SceneObject*> references;
        // Added after the child count was checked, since these references are children of the
        // model too.
        for (const auto& part : parts) references.push_back(&AsChild(scene, model, part));

        auto expectAsChildren = [&](const char* when) {
            // Sync carries the current transforms into the mesh records, so it must run after each
            // move and before the records are read.
            world.Sync();
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const Engine::MeshRecord* record = world.Meshes().Get(renderers[i]->Handle());
                ASSERT_NE(record, nullptr) << when << ", primitive " << i;
                EXPECT_EQ(record->mesh, parts[i].mesh) << when << ", primitive " << i;
                const Engine::Matrix4& expected = references[i]->transform().LocalToWorld();
                for (int c = 0; c < 4; ++c)
                    for (int r = 0; r < 4; ++r)
                        EXPECT_FLOAT_EQ(record->world[c][r], expected[c][r])
                            << when << ", primitive " << i << ", column " << c << ", row " << r;
            }
        };
        expectAsChildren("as made");
        // With the model at a quarter of its size, a part at x = 0.2 sits 0.05 from the model's
        // origin. The holder turns and moves as well, so the whole chain of parents has to reach
        // the record.
        model.transform().SetLocalScale({0.25f, 0.25f, 0.25f});
        holder.transform().SetRotation(Engine::Euler(0, 73, 0));
        holder.transform().SetPosition({-12, 1, 40});
        expectAsChildren("moved, turned and scaled");
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
