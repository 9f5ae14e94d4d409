#pragma once
// Box2D's search for new pairs of proxies, with the layer matrix looked at while the tree is
// walked (engine-internal; only physics .cpp files include it).
//
// Box2D lists every moved proxy against every proxy whose box overlaps it, and only then asks
// the contact filter, so a crowd on one spot that never meets itself (minions piled on the
// Daru, hundreds of bullets on one ring) costs its count squared in pairs that are all turned
// away. This search walks the same tree in the same order but skips every subtree that holds
// no proxy on a layer the moved proxy's layer meets (each node's layers are gathered once per
// search, in one pass over the tree). A pair whose layers do not meet never makes a contact
// (the filter turns it away), so the pairs handed on, and their order, are exactly Box2D's
// minus those: the same contacts, created in the same order.
//
// b2World calls b2ContactManager::FindNewContacts during its step (after moving the bodies);
// the engine defines that function (PairSearch.cpp) with this search, and the library's calls
// bind to it as the engine and the game link Box2D as a shared library. Where they would not,
// Box2D's own search runs: the same pairs, only slower.
#include <cstdint>

class b2BroadPhase;
class b2ContactFilter;

namespace eng::pair_search {

class Sink {
public:
    // Box2D's callback: the user data of the two proxies (the lower proxy id first, as Box2D
    // gives them).
    virtual void AddPair(void* proxyA, void* proxyB) = 0;

protected:
    ~Sink() = default;
};

// Runs the search over `broadPhase`'s moved proxies and empties its move buffer, as
// b2BroadPhase::UpdatePairs does. `matrix[l]` (32 rows) holds the layers (the fixtures'
// category fields, 0 to 31) that layer l meets; proxies on other categories make no pairs.
void UpdatePairs(b2BroadPhase& broadPhase, Sink& sink, const uint32_t* matrix);

// The engine's world's contact filter, which passes a pair only when the layers in its fixtures'
// category fields meet by `matrix`: Box2D's step searches that world's pairs this way (other
// worlds, such as a benchmark's plain Box2D, keep Box2D's own search).
void UseForWorld(const b2ContactFilter* filter, const uint32_t* matrix);

}  // namespace eng::pair_search
