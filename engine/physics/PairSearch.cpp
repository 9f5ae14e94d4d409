#include "engine/physics/PairSearch.h"

#include <box2d/box2d.h>

#include <utility>
#include <vector>

namespace eng::pair_search {
namespace {

// One search: the moved proxy being looked round, the layers it meets, the pairs found, and
// the layers below each tree node (gathered on first need, valid for this search's epoch).
//
// Gathering a node's layers costs its whole subtree, so a search begins by walking the tree as
// Box2D does (only the leaves' layers are read) and turns to skipping subtrees once it has been
// through as many inner nodes as the tree holds: a search of a few moved proxies (most steps,
// a burst of new shapes) costs what Box2D's costs, one among a crowd at most about twice the
// tree on top of the pairs that can matter.
struct Walk {
    int32 query = -1;
    uint32_t want = 0;
    std::vector<std::pair<int32, int32>> pairs;
    std::vector<uint32_t> layers;
    std::vector<uint32_t> stamps;
    uint32_t epoch = 0;
    int64_t visited = 0;  // inner nodes walked through before skipping began
    int64_t budget = -1;  // the tree's nodes (set by the first walk)
    bool skipping = false;

    void Begin() {
        pairs.clear();
        visited = 0;
        budget = -1;
        skipping = false;
        if (++epoch == 0) {  // wrapped: every stamp is stale again
            std::fill(stamps.begin(), stamps.end(), 0u);
            epoch = 1;
        }
    }
    void Fit(int32 capacity) {
        if (stamps.size() < static_cast<size_t>(capacity)) {
            stamps.resize(static_cast<size_t>(capacity), 0u);
            layers.resize(static_cast<size_t>(capacity), 0u);
        }
    }
};

// The layer bit of a proxy of a b2World's broad-phase (its fixture's category), 0 for the
// categories above 31, which meet nothing.
uint32_t LayerBit(void* userData) {
    const uint16 category = static_cast<b2FixtureProxy*>(userData)->fixture->GetFilterData().categoryBits;
    return category < 32 ? 1u << category : 0u;
}

// The layers of the proxies below `id` (itself included).
uint32_t LayersBelow(const b2TreeNode* nodes, int32 id, Walk& w) {
    const auto i = static_cast<size_t>(id);
    if (w.stamps[i] == w.epoch) return w.layers[i];
    const b2TreeNode& n = nodes[id];
    const uint32_t layers =
        n.IsLeaf() ? LayerBit(n.userData) : LayersBelow(nodes, n.child1, w) | LayersBelow(nodes, n.child2, w);
    w.stamps[i] = w.epoch;
    w.layers[i] = layers;
    return layers;
}

struct Search {
    Walk* walk;
    Sink* sink;
    const uint32_t* matrix;
};

Walk& TheWalk() {
    static Walk w;  // the engine steps its world on one thread
    return w;
}

const b2ContactFilter* g_filter = nullptr;
const uint32_t* g_matrix = nullptr;

}  // namespace
}  // namespace eng::pair_search

// Box2D's own tree walk (b2DynamicTree::Query), for one moved proxy, skipping the subtrees that
// hold no layer it meets; the pairs are kept as Box2D's broad-phase keeps them.
template <>
inline void b2DynamicTree::Query<eng::pair_search::Walk>(eng::pair_search::Walk* w, const b2AABB& aabb) const {
    w->Fit(m_nodeCapacity);
    if (w->budget < 0) w->budget = m_nodeCount;
    b2GrowableStack<int32, 256> stack;
    stack.Push(m_root);
    while (stack.GetCount() > 0) {
        const int32 nodeId = stack.Pop();
        if (nodeId == b2_nullNode) continue;
        const b2TreeNode* node = m_nodes + nodeId;
        if (!b2TestOverlap(node->aabb, aabb)) continue;
        if (node->IsLeaf()) {
            // As b2BroadPhase::QueryCallback: not with itself, and a pair of two moved proxies
            // once (when the larger id looks round); and only a layer that meets.
            if (nodeId == w->query) continue;
            if (node->moved && nodeId > w->query) continue;
            if (!(eng::pair_search::LayerBit(node->userData) & w->want)) continue;
            w->pairs.emplace_back(b2Min(nodeId, w->query), b2Max(nodeId, w->query));
            continue;
        }
        if (w->skipping) {
            if (!(eng::pair_search::LayersBelow(m_nodes, nodeId, *w) & w->want)) continue;
        } else if (++w->visited > w->budget) {
            w->skipping = true;
        }
        stack.Push(node->child1);
        stack.Push(node->child2);
    }
}

// b2BroadPhase::UpdatePairs with the walk above.
template <>
inline void b2BroadPhase::UpdatePairs<eng::pair_search::Search>(eng::pair_search::Search* s) {
    eng::pair_search::Walk& w = *s->walk;
    w.Begin();
    m_pairCount = 0;
    for (int32 i = 0; i < m_moveCount; ++i) {
        const int32 proxy = m_moveBuffer[i];
        if (proxy == e_nullProxy) continue;
        const uint16 category = static_cast<b2FixtureProxy*>(m_tree.GetUserData(proxy))->fixture->GetFilterData().categoryBits;
        w.want = category < 32 ? s->matrix[category] : 0u;
        if (!w.want) continue;
        w.query = proxy;
        m_tree.Query(&w, m_tree.GetFatAABB(proxy));
    }
    for (const auto& [a, b] : w.pairs) s->sink->AddPair(m_tree.GetUserData(a), m_tree.GetUserData(b));
    for (int32 i = 0; i < m_moveCount; ++i)
        if (m_moveBuffer[i] != e_nullProxy) m_tree.ClearMoved(m_moveBuffer[i]);
    m_moveCount = 0;
}

namespace eng::pair_search {

void UpdatePairs(b2BroadPhase& broadPhase, Sink& sink, const uint32_t* matrix) {
    Search s{&TheWalk(), &sink, matrix};
    broadPhase.UpdatePairs(&s);
}

void UseForWorld(const b2ContactFilter* filter, const uint32_t* matrix) {
    g_filter = filter;
    g_matrix = matrix;
}

}  // namespace eng::pair_search

// Box2D's search for new contacts, which b2World runs in its step. For the engine's world it is
// the search above, handing the pairs to the contact manager as Box2D's own does.
void b2ContactManager::FindNewContacts() {
    using namespace eng::pair_search;
    if (!g_filter || m_contactFilter != g_filter) {
        m_broadPhase.UpdatePairs(this);
        return;
    }
    struct Manager final : Sink {
        b2ContactManager* manager;
        void AddPair(void* a, void* b) override { manager->AddPair(a, b); }
    } sink;
    sink.manager = this;
    UpdatePairs(m_broadPhase, sink, g_matrix);
}
