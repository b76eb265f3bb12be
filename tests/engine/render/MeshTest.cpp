/*
 * Checks the mesh data that scripts fill in: bounds, normals, index validation, and that frames
 * under the null renderer leave it alone. Vertices have to be set before SetTriangles, which
 * checks its indices against them.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

using namespace nb;

namespace {

class MeshTest : public test::HeadlessTest {};

TEST_F(MeshTest, BoundsCoverTheVerticesAndClearEmptiesEverything) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {4, 0, 2}, {-2, 1, 6}};
    ASSERT_TRUE(m.SetTriangles({0, 1, 2}));
    m.RecalculateBounds();
    // Each axis is taken on its own, so the corner (-2, 0, 0) need not be one of the vertices.
    EXPECT_EQ(m.bounds().min(), (Vector3{-2, 0, 0}));
    EXPECT_EQ(m.bounds().max(), (Vector3{4, 1, 6}));
    m.RecalculateNormals();
    ASSERT_EQ(m.normals.size(), 3u);
    m.Clear();
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.triangles.empty());
}

TEST_F(MeshTest, TrianglesNamingMissingVerticesAreRefused) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    struct Case {
        std::vector<int> tris;
        // Refused are an index past the last vertex, a negative index and a count that is not a
        // multiple of three; an empty list is accepted.
        bool ok;
    } cases[] = {{{0, 1, 2}, true}, {{0, 1, 3}, false}, {{0, -1, 2}, false}, {{0, 1}, false}, {{}, true}};
    for (auto& c : cases) {
        EXPECT_EQ(m.SetTriangles(c.tris), c.ok);
        EXPECT_TRUE(m.Valid());
        // A refused list also drops the triangles set by the case before it, so the mesh stays
        // valid but empty.
        EXPECT_EQ(m.triangles.size(), c.ok ? c.tris.size() : 0u);
    }
}

TEST_F(MeshTest, HeadlessFramesKeepTheMeshAndMaterialData) {
    GameObject* go = GameObject::Create("cone");
    auto* mf = go->AddComponent<MeshFilter>();
    auto* mr = go->AddComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 5}, {-1, 0, 5}};
    mesh->SetTriangles({0, 1, 2});
    mf->SetMesh(mesh);
    mr->material()->SetColor("_TintColor", {1, 0, 0, 0.5f});
    for (int i = 0; i < 3; ++i) World::Get().Frame(0.016f);
    EXPECT_EQ(mf->mesh->vertices.size(), 3u);
    EXPECT_EQ(mf->mesh->vertices[1], (Vector3{1, 0, 5}));
    EXPECT_EQ(mr->material()->GetColor("_TintColor"), (Color{1, 0, 0, 0.5f}));
    // A colour that was not set reads as white, which leaves a tint unchanged.
    EXPECT_EQ(mr->material()->GetColor("_Unset"), Color::white());
}

}  // namespace
