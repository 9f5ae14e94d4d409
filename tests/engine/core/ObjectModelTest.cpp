// Creation order, destruction, references, hierarchy queries and transforms.
#include <gmock/gmock.h>

#include "Probe.h"
#include <cstring>
#include <functional>
#include <thread>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "support/WorldFixture.h"

// Checks the life of objects and components by making them in a test world, running frames and
// reading what the Probe script left behind: journal lines from its callbacks, counters and a list
// of prepared probes. Registering both types lets the fixture's JSON name them. Destruction has
// two steps that many tests rely on: Destroy dooms an object, and the flush at the end of a phase
// removes it. The transform tests compare world poses with ones worked out from local values, and
// the last tests check the pooled memory that objects are made in.
ENG_REGISTER(Probe);
ENG_REGISTER(ProbeData);

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using namespace eng;

class CoreTest : public testing_support::WorldTest {
protected:
    std::string AssetsDir() const override { return testing_support::SourceDir() + "/tests/engine/core/fixture"; }
    void SetUp() override {
        WorldTest::SetUp();
        // Emptied after the base set-up, so that tests can compare the journal whole, without
        // lines left from earlier.
        Journal().clear();
    }
};

TEST_F(CoreTest, InstantiateRunsAwakeAndEnableBeforeReturningAndStartBeforeFirstStep) {
    SceneObject* proto = Resources::LoadTemplate("T/Thing");
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(Journal().empty()) << "templates get no callbacks";
    SceneObject& copy = Instantiate(*proto);
    // The inactive child has not been awoken.
    EXPECT_THAT(Journal(), ElementsAre("thing.Awake", "thing.OnEnable"));
    // One frame of 0.02 s is long enough for one fixed step, and Start has to come before that
    // step, not merely before Update.
    Frames(1, 0.02f);
    EXPECT_THAT(Journal(), ElementsAre("thing.Awake", "thing.OnEnable", "thing.Start", "thing.FixedUpdate",
                                       "thing.Update"));
    // The copy's reference points into the copy, not into the template.
    Probe* p = copy.GetComponent<Probe>();
    ASSERT_TRUE(p->other);
    EXPECT_EQ(&p->other->object(), copy.Find("Inner"));
    EXPECT_EQ(p->count, 3);
    // First activation awakes the child.
    copy.Find("Inner")->SetActive(true);
    EXPECT_EQ(Journal().back(), "inner.OnEnable");
}

TEST_F(CoreTest, DestroyedBeforeStartGetsNoStartAndRefTurnsMissingAtPhaseEnd) {
    SceneObject& o = CreateObject("Solo");
    Probe& p = o.AddComponent<Probe>();
    EXPECT_THAT(Journal(), ElementsAre("probe.Awake", "probe.OnEnable"));
    Ref<Probe> ref(p);
    Ref<SceneObject> objRef(o);
    // Destroy removes nothing yet: the object stays readable until the flush, after which the
    // references to it and to its component turn false together.
    Destroy(o);
    EXPECT_TRUE(ref) << "still present until the end of the phase";
    World::Get().FlushDestroyed();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    // isSet stays true, which tells a reference whose target is gone from one that was never given
    // a target.
    EXPECT_TRUE(ref.isSet());
    EXPECT_THROW((void)ref->label, MissingReference);
    Frames(2);
    EXPECT_THAT(Journal(), ElementsAre("probe.Awake", "probe.OnEnable", "probe.OnDisable", "probe.OnDestroy"));
}

TEST_F(CoreTest, ReferenceStaysMissingWhenItsSlotIsReused) {
    SceneObject& a = CreateObject("A");
    Ref<SceneObject> old(a);
    const ObjectHandle gone = a.handle();
    Destroy(a);
    World::Get().FlushDestroyed();
    // The freed slot is the next one handed out; the new object has the next generation.
    SceneObject& b = CreateObject("B");
    ASSERT_EQ(b.handle().slot(), gone.slot());
    EXPECT_NE(b.handle().generation(), gone.generation());
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    // A slot alone is no identity: both handles share it and differ in generation, so the old
    // reference neither finds nor equals the new object.
    EXPECT_FALSE(old == Ref<SceneObject>(b));
    EXPECT_THROW((void)old->name(), MissingReference);
    EXPECT_TRUE(Ref<SceneObject>(b));
}

TEST_F(CoreTest, SceneLoadPreparesItsComponentsAndItsTemplatesOnceBeforeCallbacks) {
    // Entries pair a probe's label with a journal count; the 0 checked below means that no
    // callback had been logged when the probe was prepared.
    auto labels = [] {
        std::vector<std::string> out;
        for (auto& [l, journal] : Probe::prepared) out.push_back(l);
        return out;
    };
    Probe::prepared.clear();
    ASSERT_TRUE(Scenes::LoadNow("A"));
    // The template the scene places (its inactive child too), then the scene's own objects.
    EXPECT_THAT(labels(), UnorderedElementsAre("thing", "inner", "root", "child", "placed", "inner"));
    for (auto& [l, journal] : Probe::prepared) EXPECT_EQ(journal, 0u) << l << " prepared after a callback";
    Probe::prepared.clear();
    // The journal is not emptied for the second load and by now holds callbacks of the first, so
    // only the labels are compared this time.
    ASSERT_TRUE(Scenes::LoadNow("A"));
    EXPECT_THAT(labels(), UnorderedElementsAre("root", "child", "placed", "inner")) << "the template only once";
}

TEST_F(CoreTest, DelayedDestroyCountsScaledTime) {
    SceneObject& o = CreateObject("Later");
    Ref<SceneObject> r(o);
    // 0.05 s pass, then 0.2 s at time scale 0 that do not count, then 0.06 s more: 0.11 s in all,
    // past the delay of 0.1 s.
    Destroy(o, 0.1f);
    Frames(5, 0.01f);
    EXPECT_TRUE(r);
    Time::setTimeScale(0);
    Frames(20, 0.01f);
    EXPECT_TRUE(r) << "scaled time stands still";
    Time::setTimeScale(1);
    Frames(6, 0.01f);
    EXPECT_FALSE(r);
}

TEST_F(CoreTest, DoomedObjectGetsNoUpdates) {
    SceneObject& o = CreateObject("X");
    Probe& p = o.AddComponent<Probe>();
    Frames(1);
    int before = p.updates;
    // A delayed Destroy leaves the object alive and updated until its time comes, so the next
    // frame still counts.
    Destroy(o, 0.5f);
    Frames(1);
    EXPECT_EQ(p.updates, before + 1);
    Ref<Probe> r(p);
    Destroy(o);  // doomed now: the update of this frame is skipped even before removal
    EXPECT_TRUE(r);
    Frames(1);
    EXPECT_FALSE(r);
}

TEST_F(CoreTest, ExceptionInACallbackIsLoggedAndOthersGoOn) {
    LogCapture log;
    SceneObject& a = CreateObject("A");
    Probe& pa = a.AddComponent<Probe>();
    pa.throwInUpdate = true;
    SceneObject& b = CreateObject("B");
    Probe& pb = b.AddComponent<Probe>();
    Frames(3);
    EXPECT_EQ(pb.updates, 3);
    // The count rises in all three frames, so a throw neither disables the component nor stops its
    // later updates; the error is logged once a frame.
    EXPECT_EQ(pa.updates, 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "Probe.Update on \"A\": boom"), 3);
}

TEST_F(CoreTest, ComponentQueriesAndFinds) {
    ASSERT_TRUE(Scenes::LoadNow("A"));
    SceneObject* root = Scenes::Find("Root");
    ASSERT_NE(root, nullptr);
    SceneObject* child = root->Find("Child");
    ASSERT_NE(child, nullptr);
    // The search upwards begins with the object itself, so the child finds its own probe and not
    // root's.
    EXPECT_EQ(child->GetComponentInParent<Probe>()->label, "child");
    EXPECT_EQ(root->GetComponent<Probe>()->other.get(), child->GetComponent<Probe>());
    EXPECT_EQ(Scenes::FindWithTag("Enemy"), root);
    EXPECT_EQ(Scenes::FindObjectsOfType<Probe>().size(), 3u) << "root, child, placed (inner inactive)";
    EXPECT_EQ(Scenes::FindObjectsOfType<Probe>(true).size(), 4u);
    // With the child switched off, root holds the one probe the plain query sees; passing true
    // counts the child again.
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    SceneObject* placed = Scenes::Find("Placed");
    ASSERT_NE(placed, nullptr);
    // The scene's own label replaces the template's, while count keeps the template's 3.
    EXPECT_EQ(placed->GetComponent<Probe>()->label, "placed");
    EXPECT_EQ(placed->GetComponent<Probe>()->count, 3);
    EXPECT_FLOAT_EQ(placed->transform().position().x, 5);
    EXPECT_EQ(placed->GetComponentInChildren<Probe>(true)->label, "placed");
}

TEST_F(CoreTest, TransformsConvertAndKeepWorldPoseOnReparent) {
    SceneObject& parent = CreateObject("P");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalRotation(QuatFromZ(90));
    parent.transform().setLocalScale({2, 2, 1});
    SceneObject& c = CreateObject("C");
    c.transform().setPosition({10, 2, 0});
    c.transform().SetParent(&parent.transform(), true);
    EXPECT_NEAR(c.transform().position().y, 2, 1e-5);
    EXPECT_NEAR(c.transform().localPosition().x, 1, 1e-5) << "world (0,2) offset rotated -90 and halved";
    EXPECT_NEAR(c.transform().localPosition().y, 0, 1e-5);
    // Scale comes first, then rotation, then position: (1, 0) becomes (2, 0), then (0, 2), then
    // (10, 2).
    Vec3 w = parent.transform().TransformPoint({1, 0, 0});
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(parent.transform().InverseTransformPoint(w).x, 1, 1e-5);
    SceneObject& d = CreateObject("D");
    d.transform().SetParent(&parent.transform(), false);
    EXPECT_NEAR(d.transform().position().x, 10, 1e-5) << "local pose kept";
    d.transform().SetAsFirstSibling();
    EXPECT_EQ(d.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
    // No cycles.
    LogCapture log;
    // Hanging a parent under its own child would close a ring, and a walk up the parents, like
    // those in the next test, would not end. The call is refused with one logged error and the
    // parent stays a root.
    parent.transform().SetParent(&c.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(CoreTest, KeptWorldPosesFollowEveryChangeAboveThem) {
    // A chain root > mid > leaf whose world pose is read (and kept) before each change: every way
    // a pose or a parent changes reaches the leaf's world matrix, rotation and scale.
    SceneObject& root = CreateObject("Root");
    SceneObject& mid = CreateObject("Mid");
    SceneObject& leaf = CreateObject("Leaf");
    SceneObject& other = CreateObject("Other");
    other.transform().setLocalPosition({-4, 1, 0});
    other.transform().setLocalScale({3, 3, 1});
    mid.transform().SetParent(&root.transform(), false);
    leaf.transform().SetParent(&mid.transform(), false);
    leaf.transform().setLocalPosition({1, 0.5f, 0});
    auto localMatrix = [](const Transform& t) {
        return glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(glm::mat4(1), t.localScale());
    };
    // Works out the leaf's matrix from local values alone, so a stale world pose cannot slip into
    // it. The chain is gathered from leaf to root and multiplied in reverse, root * mid * leaf,
    // because the topmost matrix has to act last.
    auto expected = [&] {
        glm::mat4 m(1);
        std::vector<const Transform*> chain;
        for (const Transform* t = &leaf.transform(); t; t = t->parent()) chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * localMatrix(**it);
        return m;
    };
    // The order matters, since the changes act on the same four objects and build on each other.
    // The other root, for one, is moved once while mid hangs under it and once after mid has left.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"root moved", [&] { root.transform().setLocalPosition({2, 3, 0}); }},
        {"root turned", [&] { root.transform().setLocalRotation(QuatFromZ(30)); }},
        {"root scaled", [&] { root.transform().setLocalScale({2, 0.5f, 1}); }},
        {"root placed in world space", [&] { root.transform().setPosition({-1, 5, 0}); }},
        {"mid turned by Rotate", [&] { mid.transform().Rotate({0, 0, 45}); }},
        {"mid moved by Translate", [&] { mid.transform().Translate({0, 2, 0}, true); }},
        {"mid under another root, world pose kept", [&] { mid.transform().SetParent(&other.transform(), true); }},
        {"the other root moved", [&] { other.transform().setLocalPosition({7, 7, 0}); }},
        {"mid under the first root, local pose kept", [&] { mid.transform().SetParent(&root.transform(), false); }},
        {"the other root moved again (no longer above)", [&] { other.transform().setLocalPosition({0, 0, 0}); }},
        {"leaf's own pose", [&] { leaf.transform().setLocalEulerAngles({0, 0, -20}); }},
        {"mid detached to the root, world pose kept", [&] { mid.transform().SetParent(nullptr, true); }},
        {"mid's fields read from data", [&] {
             const Json j = {{"position", {0.25, -1, 0}}, {"rotation", 75}, {"scale", {1, 2, 1}}};
             FieldContext ctx;
             Fields f = Fields::Reader(j, ctx);
             mid.transform().Bind(f);
         }},
        {"mid's fields copied from another transform", [&] {
             FieldContext ctx;
             CopyFields(other.transform(), mid.transform(), ctx);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        (void)leaf.transform().localToWorldMatrix();  // kept
        (void)leaf.transform().rotation();
        c.change();
        // The leaf's pose was read and kept just before the change, so a change that did not reach
        // the leaf would show up here as the old matrix.
        const glm::mat4 got = leaf.transform().localToWorldMatrix(), want = expected();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) ASSERT_NEAR(got[i][j], want[i][j], 1e-4) << "element " << i << "," << j;
        Quat r(1, 0, 0, 0);
        Vec3 sc(1);
        // Rotation and scale are built up separately, not taken from the matrix: an uneven scale
        // above a rotation shears it, and then it has no exact split into the two.
        for (const Transform* t = &leaf.transform(); t; t = t->parent()) r = t->localRotation() * r, sc *= t->localScale();
        // q and -q are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(leaf.transform().rotation(), r)), 1, 1e-5);
        EXPECT_NEAR(glm::distance(leaf.transform().lossyScale(), sc), 0, 1e-5);
        EXPECT_NEAR(glm::distance(leaf.transform().position(), Vec3(want[3])), 0, 1e-4);
    }
}

TEST_F(CoreTest, InstantiateUnderParentKeepsLocalPoseAndAtPositionSetsWorld) {
    SceneObject* proto = Resources::LoadTemplate("T/Thing");
    SceneObject& parent = CreateObject("P");
    parent.transform().setPosition({3, 0, 0});
    SceneObject& a = Instantiate(*proto, &parent.transform());
    EXPECT_EQ(a.parent(), &parent);
    EXPECT_NEAR(a.transform().position().x, 3, 1e-5);
    // World x 7 under a parent at x 3 gives local x 4. The overload without a position, used for
    // a, keeps the template's local pose instead.
    SceneObject& b = Instantiate(*proto, Vec3(7, 1, 0), QuatFromZ(0), &parent.transform());
    EXPECT_NEAR(b.transform().position().x, 7, 1e-5);
    EXPECT_NEAR(b.transform().localPosition().x, 4, 1e-5);
    // Copying a live object copies its current state.
    a.GetComponent<Probe>()->count = 11;
    SceneObject& c = Instantiate(a);
    EXPECT_EQ(c.GetComponent<Probe>()->count, 11);
    EXPECT_EQ(c.GetComponent<Probe>()->other.get(), c.Find("Inner")->GetComponent<Probe>());
}

TEST(ObjectMemoryTest, BlocksOfEverySizeAreAlignedApartAndReusedOnAnyThread) {
    // Live blocks of mixed sizes (small classes, the largest pooled one and larger ones) are
    // aligned to 64 bytes and never overlap: each keeps its own pattern until freed.
    std::vector<std::pair<unsigned char*, size_t>> live;
    for (size_t i = 0; i < 3000; ++i) {
        // Sizes stay between 1 and 2300 and jump about: 1, 98, 195 and so on up to 2232, then 29.
        const size_t size = 1 + (i * 97) % 2300;
        auto* p = static_cast<unsigned char*>(object_memory::Allocate(size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << size;
        // The pattern is the low byte of the block's index, so a block that overlaps another would
        // fail the comparison in the last loop.
        std::fill(p, p + size, static_cast<unsigned char>(i));
        live.emplace_back(p, size);
        if (i % 3 == 2) {  // free one in three, so that later blocks reuse them
            // For i = 2, 5, 8, 11 the index i / 2 is 1, 2, 4, 5: older blocks, and none twice. The
            // freed entry is set to null so that the last loop neither reads it nor frees it
            // again.
            auto [q, n] = live[i / 2];
            object_memory::Free(q, n);
            live[i / 2].first = nullptr;
        }
    }
    for (size_t i = 0; i < live.size(); ++i) {
        auto [p, size] = live[i];
        if (!p) continue;
        for (size_t k = 0; k < size; ++k) ASSERT_EQ(p[k], static_cast<unsigned char>(i)) << i << " at " << k;
        object_memory::Free(p, size);
    }
    // A block made on one thread may be freed and reused on another.
    void* made = object_memory::Allocate(200);
    std::thread([made] {
        object_memory::Free(made, 200);
        void* again = object_memory::Allocate(200);
        std::memset(again, 1, 200);
        object_memory::Free(again, 200);
    }).join();
}

TEST_F(CoreTest, ACrowdMadeAgainReusesTheObjectMemoryOfTheOneBefore) {
    auto crowd = [] {
        std::vector<SceneObject*> out;
        for (int i = 0; i < 2000; ++i) {
            SceneObject& o = CreateObject("Crowd");
            o.AddComponent<Probe>();
            out.push_back(&o);
        }
        return out;
    };
    // Destroy only dooms the objects; their memory comes back with the flush, which is why held is
    // read after it.
    for (SceneObject* o : crowd()) Destroy(*o);
    World::Get().FlushDestroyed();
    const size_t held = object_memory::SlabBytes();
    const size_t live = Object::liveObjectCount();
    std::vector<SceneObject*> second = crowd();
    // Freed blocks stay with the pool, so the second crowd fits into the memory of the first and
    // no slab is added.
    EXPECT_EQ(object_memory::SlabBytes(), held);
    // Three objects a head: the scene object, its transform and its probe.
    EXPECT_EQ(Object::liveObjectCount(), live + 2000 * 3);
    for (SceneObject* o : second) Destroy(*o);
    World::Get().FlushDestroyed();
    EXPECT_EQ(Object::liveObjectCount(), live);
}
