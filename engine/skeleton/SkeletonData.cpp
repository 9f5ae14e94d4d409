/*
 * Reads, writes and links skeleton assets. The codecs turn compact JSON arrays into keys, the Bind
 * methods name the fields, and once the whole data has been read, Build checks the lists and
 * resolves names to indexes. Its stages run in a fixed order (bones, slots, skins, skin tables,
 * animations, mixes), because later ones look up names that earlier ones indexed. Problems are
 * collected as messages rather than stopping the work, and a broken bone, slot or attachment
 * reference is left at -1. The Find methods and MixDuration answer from what Build left behind, so
 * after a change to the lists it has to run again.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

ENG_ENUM_NAMES(eng::SkeletonData::Shape, {"rect", eng::SkeletonData::Shape::Rect},
               {"circle", eng::SkeletonData::Shape::Circle}, {"polygon", eng::SkeletonData::Shape::Polygon});

namespace eng {

// ---- key codecs: compact arrays [time, values..., "curve"?] ----------------------------
namespace {

const char* CurveName(SkeletonData::KeyCurve c) {
    switch (c) {
        case SkeletonData::KeyCurve::Linear: return "linear";
        case SkeletonData::KeyCurve::Stepped: return "stepped";
        case SkeletonData::KeyCurve::Smooth: return "smooth";
    }
    // Reached only by a value that has no case above.
    return "linear";
}

// Reads [time, v1..vn] with `minValues`..`maxValues` numbers after the time and an optional
// trailing curve name. Returns the number of values read, or -1 after reporting an error.
int ReadKey(const Json& j, Fields& f, int minValues, int maxValues, float* out, SkeletonData::KeyCurve* curve,
            const char* form) {
    // Names the expected form in the error and yields -1, so that a failed check can return in one
    // step.
    auto fail = [&] {
        f.Error(std::string("expected a key ") + form);
        return -1;
    };
    if (!j.is_array() || j.empty()) return fail();
    size_t n = j.size();
    // A trailing name is accepted only from callers that pass `curve`. Without a name *curve is
    // not touched, so the key keeps the curve it already had.
    if (curve && j.back().is_string()) {
        std::string c = j.back().get<std::string>();
        if (c == "linear") *curve = SkeletonData::KeyCurve::Linear;
        else if (c == "stepped") *curve = SkeletonData::KeyCurve::Stepped;
        else if (c == "smooth") *curve = SkeletonData::KeyCurve::Smooth;
        else {
            f.Error("unknown key curve \"" + c + "\" (linear, stepped or smooth)");
            return -1;
        }
        // The name no longer counts: [0.5, 10, 20, "smooth"] has size 4, so n becomes 3 and values
        // 2. A lone ["smooth"] ends with values at -1, which is below every minimum used here and
        // fails.
        --n;
    }
    int values = static_cast<int>(n) - 1;
    if (values < minValues || values > maxValues) return fail();
    // The time lands in out[0] and the values follow, so `out` needs room for maxValues + 1
    // floats. Elements beyond those read keep what the caller put there, which is how ColorKey
    // gets its default alpha.
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return fail();
        if (!detail::ReadFloat(j[i], out[i], f, std::to_string(i))) return -1;
    }
    return values;
}

// A linear curve is written as no name at all, so reading it back relies on the key starting out
// linear.
Json WriteKey(std::initializer_list<float> values, SkeletonData::KeyCurve curve) {
    Json a = Json::array();
    for (float v : values) a.push_back(v);
    if (curve != SkeletonData::KeyCurve::Linear) a.push_back(CurveName(curve));
    return a;
}

}  // namespace

// These specialisations must stay above the Bind methods: C++ requires an explicit specialisation
// to be declared before the first use that would instantiate the template.
template <> struct Codec<SkeletonData::TranslateKey> {
    static bool Read(const Json& j, SkeletonData::TranslateKey& k, Fields& f) {
        float v[3];
        if (ReadKey(j, f, 2, 2, v, &k.curve, "[time, x, y]") < 0) return false;
        k.time = v[0], k.x = v[1], k.y = v[2];
        return true;
    }
    static Json Write(const SkeletonData::TranslateKey& k, Fields&) { return WriteKey({k.time, k.x, k.y}, k.curve); }
    static void Remap(SkeletonData::TranslateKey&, Fields&) {}
};

template <> struct Codec<SkeletonData::RotateKey> {
    static bool Read(const Json& j, SkeletonData::RotateKey& k, Fields& f) {
        float v[2];
        if (ReadKey(j, f, 1, 1, v, &k.curve, "[time, degrees]") < 0) return false;
        k.time = v[0], k.angle = v[1];
        return true;
    }
    static Json Write(const SkeletonData::RotateKey& k, Fields&) { return WriteKey({k.time, k.angle}, k.curve); }
    static void Remap(SkeletonData::RotateKey&, Fields&) {}
};

template <> struct Codec<SkeletonData::ScaleKey> {
    static bool Read(const Json& j, SkeletonData::ScaleKey& k, Fields& f) {
        float v[3];
        int n = ReadKey(j, f, 1, 2, v, &k.curve, "[time, scale] or [time, scaleX, scaleY]");
        if (n < 0) return false;
        // One value scales both axes: [0.5, 2] gives x = y = 2, while [0.5, 2, 3] gives x = 2 and
        // y = 3. The count has to be tested because v[2] is not set in the short form.
        k.time = v[0], k.x = v[1], k.y = n == 2 ? v[2] : v[1];
        return true;
    }
    // Both axes are written even when they are equal, so a key read from the short form is saved
    // in the long one.
    static Json Write(const SkeletonData::ScaleKey& k, Fields&) { return WriteKey({k.time, k.x, k.y}, k.curve); }
    static void Remap(SkeletonData::ScaleKey&, Fields&) {}
};

template <> struct Codec<SkeletonData::ColorKey> {
    // Two forms are told apart by the second element: a string there means a hex colour, anything
    // else is left to ReadKey as plain channel numbers.
    static bool Read(const Json& j, SkeletonData::ColorKey& k, Fields& f) {
        // [time, "#rrggbb(aa)", "curve"?]
        if (j.is_array() && (j.size() == 2 || j.size() == 3) && j[0].is_number() && j[1].is_string()) {
            if (!Codec<Color>::Read(j[1], k.color, f)) return false;
            if (!detail::ReadFloat(j[0], k.time, f, "0")) return false;
            if (j.size() == 3) {
                float unused[1];
                // The curve check is borrowed from ReadKey by handing it a key with a dummy time
                // and no values: [2, "#ff0000", "smooth"] becomes [0, "smooth"]. Only that dummy
                // time is stored, so one float of room is enough. A third element that is a number
                // counts as a value and is refused.
                Json curveOnly = Json::array({0, j[2]});
                if (ReadKey(curveOnly, f, 0, 0, unused, &k.curve, "[time, \"#rrggbb\", \"curve\"]") < 0) return false;
            }
            return true;
        }
        // Preset so that a key with only r, g and b is opaque: ReadKey then fills v[0] to v[3] and
        // v[4] stays 1.
        float v[5] = {0, 1, 1, 1, 1};
        if (ReadKey(j, f, 3, 4, v, &k.curve, "[time, r, g, b(, a)] or [time, \"#rrggbb(aa)\"]") < 0) return false;
        k.time = v[0];
        k.color = Color(v[1], v[2], v[3], v[4]);
        return true;
    }
    // Colours are saved as four numbers, whichever form they were read from.
    static Json Write(const SkeletonData::ColorKey& k, Fields&) {
        return WriteKey({k.time, k.color.r, k.color.g, k.color.b, k.color.a}, k.curve);
    }
    static void Remap(SkeletonData::ColorKey&, Fields&) {}
};

template <> struct Codec<SkeletonData::AttachmentKey> {
    static bool Read(const Json& j, SkeletonData::AttachmentKey& k, Fields& f) {
        // The size must be exactly 2, so a curve name is refused here: an attachment switches at
        // its time and has nothing to blend.
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !(j[1].is_string() || j[1].is_null())) {
            f.Error("expected a key [time, \"attachment\"] or [time, null]");
            return false;
        }
        if (!detail::ReadFloat(j[0], k.time, f, "0")) return false;
        // null and "" both become an empty name, which Build gives index -1, the value for no
        // attachment. Write turns an empty name back into null.
        k.name = j[1].is_null() ? std::string() : j[1].get<std::string>();
        return true;
    }
    static Json Write(const SkeletonData::AttachmentKey& k, Fields&) {
        return Json::array({k.time, k.name.empty() ? Json(nullptr) : Json(k.name)});
    }
    static void Remap(SkeletonData::AttachmentKey&, Fields&) {}
};

// ---- field binding -------------------------------------------------------------------

void SkeletonData::Bone::Bind(Fields& f) {
    f("name", name)("parent", parent)("x", x)("y", y)("rotation", rotation)("scaleX", scaleX)("scaleY", scaleY);
}

void SkeletonData::Slot::Bind(Fields& f) { f("name", name)("bone", bone)("color", color)("attachment", attachment); }

void SkeletonData::Attachment::Bind(Fields& f) {
    f("slot", slot)("name", name)("shape", shape)("size", size)("radius", radius)("points", points);
    f("offset", offset)("rotation", rotation)("color", color);
}

void SkeletonData::Skin::Bind(Fields& f) { f("name", name)("attachments", attachments); }

void SkeletonData::BoneTimeline::Bind(Fields& f) {
    f("bone", bone)("translate", translate)("rotate", rotate)("scale", scale);
}

void SkeletonData::SlotTimeline::Bind(Fields& f) { f("slot", slot)("color", color)("attachment", attachment); }

// The value fields are called "int" and "float" in the data; those are C++ keywords, so the
// members need other names.
void SkeletonData::Event::Bind(Fields& f) {
    f("time", time)("name", name)("int", intValue)("float", floatValue)("string", stringValue);
}

void SkeletonData::Animation::Bind(Fields& f) {
    f("name", name)("duration", duration)("bones", bones)("slots", slots)("events", events);
}

void SkeletonData::Mix::Bind(Fields& f) { f("from", from)("to", to)("duration", duration); }

void SkeletonData::Bind(Fields& f) {
    Asset::Bind(f);
    f("name", name)("defaultMix", defaultMix)("mixes", mixes);
    f("bones", bones)("slots", slots)("skins", skins)("animations", animations);
    // Build needs all the lists, so it comes after the last field. Indexes and tables are not
    // bound anywhere above; they are derived again on each read. The messages go to the Fields,
    // and since built_ is now set, OnAfterLoad does not report them a second time.
    if (f.reading())
        for (auto& e : Build()) f.Error(e);
}

// Serves data whose Build has not run by now; with no Fields at hand, the messages go to the log.
void SkeletonData::OnAfterLoad() {
    if (built_) return;
    for (auto& e : Build()) Log::Error("skeleton data '" + displayName() + "': " + e);
}

// ---- building ------------------------------------------------------------------------

namespace {

// Equal times pass, so two keys may share a moment to make a jump.
template <class K> bool Sorted(const std::vector<K>& keys) {
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time < keys[i - 1].time) return false;
    return true;
}

// Looks only at the last key, so it gives the latest time only for a list in time order; an empty
// list counts as 0.
template <class K> float LastTime(const std::vector<K>& keys) { return keys.empty() ? 0.f : keys.back().time; }

// The first key is enough for a sorted list, and Build reports an unsorted one separately.
template <class K> bool NegativeTime(const std::vector<K>& keys) {
    return !keys.empty() && keys.front().time < 0;
}

}  // namespace

// For messages: the name, else the asset's path, else a fixed text, so the result is never empty.
std::string SkeletonData::displayName() const {
    if (!name.empty()) return name;
    if (!path().empty()) return path();
    return "(unnamed)";
}

// Can be run repeatedly: the look-up maps and derived indexes are made afresh each time. It also
// edits the bound data in two ways, sorting each animation's events and filling in durations.
// Positions in messages are zero-based, so "bones/2" is the third bone.
std::vector<std::string> SkeletonData::Build() {
    std::vector<std::string> errors;
    auto err = [&](std::string m) { errors.push_back(std::move(m)); };
    boneIndex_.clear();
    slotIndex_.clear();
    animationIndex_.clear();
    skinIndex_.clear();
    mixIndex_.clear();
    defaultSkin_ = -1;

    if (defaultMix < 0) err("defaultMix must not be negative");
    if (bones.empty()) err("a skeleton needs at least one bone");

    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = bones[i];
        b.parentIndex = -1;
        std::string where = "bones/" + std::to_string(i);
        // emplace does not overwrite, so with duplicate names the first bone keeps the name and
        // look-ups lead to it. The same holds for slots, skins and animations below.
        if (b.name.empty()) err(where + ": bone without a name");
        else if (!boneIndex_.emplace(b.name, static_cast<int>(i)).second) err(where + ": duplicate bone '" + b.name + "'");
        if (!b.parent.empty()) {
            auto it = boneIndex_.find(b.parent);
            // Only bones up to this one are in the index so far, and the second test rules out the
            // bone itself. Every parentIndex is therefore lower than its bone's own index, and a
            // single forward pass meets parents before children.
            if (it != boneIndex_.end() && it->second != static_cast<int>(i)) b.parentIndex = it->second;
            else {
                // Only chooses the wording. The search starts at the bone itself, so a bone naming
                // itself as parent gets the "must come before" text.
                bool later = std::any_of(bones.begin() + i, bones.end(), [&](const Bone& o) { return o.name == b.parent; });
                err(where + ": bone '" + b.name + "': parent '" + b.parent + "' " +
                    (later ? "must come before its children" : "does not exist"));
            }
        }
    }

    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        std::string where = "slots/" + std::to_string(i);
        s.attachmentNames.clear();
        s.setupAttachment = -1;
        s.boneIndex = FindBone(s.bone);
        if (s.name.empty()) err(where + ": slot without a name");
        else if (!slotIndex_.emplace(s.name, static_cast<int>(i)).second) err(where + ": duplicate slot '" + s.name + "'");
        if (s.boneIndex < 0) err(where + ": slot '" + s.name + "': bone '" + s.bone + "' does not exist");
        if (!s.attachment.empty()) {
            // The setup attachment goes in first, so its index is 0 whatever the skins add later.
            // With setup "sword" and skins offering "axe" and "sword", the names become sword = 0
            // and axe = 1.
            s.attachmentNames.push_back(s.attachment);
            s.setupAttachment = 0;
        }
    }

    for (size_t i = 0; i < skins.size(); ++i) {
        Skin& sk = skins[i];
        std::string where = "skins/" + std::to_string(i);
        if (sk.name.empty()) err(where + ": skin without a name");
        else if (!skinIndex_.emplace(sk.name, static_cast<int>(i)).second) err(where + ": duplicate skin '" + sk.name + "'");
        if (sk.name == "default") defaultSkin_ = static_cast<int>(i);
        for (size_t a = 0; a < sk.attachments.size(); ++a) {
            Attachment& at = sk.attachments[a];
            std::string aw = where + "/attachments/" + std::to_string(a) + " (" + at.slot + "/" + at.name + ")";
            at.slotIndex = FindSlot(at.slot);
            if (at.slotIndex < 0) err(aw + ": slot '" + at.slot + "' does not exist");
            if (at.name.empty()) err(aw + ": attachment without a name");
            if (at.shape == Shape::Polygon && at.points.size() < 3) err(aw + ": a polygon needs at least 3 points");
            // Written as a negation so that NaN is refused along with zero and negative radii.
            if (at.shape == Shape::Circle && !(at.radius > 0)) err(aw + ": a circle needs a positive radius");
            if (at.shape == Shape::Rect && (at.size.x < 0 || at.size.y < 0)) err(aw + ": a rect's size must not be negative");
            // Without a slot or a name there is no list to join; the table pass below skips such
            // an attachment too.
            if (at.slotIndex < 0 || at.name.empty()) continue;
            auto& names = slots[at.slotIndex].attachmentNames;
            // One list per slot is shared by all skins, so an index means the same name whichever
            // skin is worn. A name found in several skins is entered once.
            if (std::find(names.begin(), names.end(), at.name) == names.end()) names.push_back(at.name);
        }
    }

    // Skin tables, once every slot knows all its names.
    for (size_t i = 0; i < skins.size(); ++i) {
        Skin& sk = skins[i];
        // table[slot][name index] holds a position in this skin's attachments, or -1 where the
        // skin has no picture of that name. If attachment 4 is "axe" and "axe" is name 1 of slot
        // 2, then table[2][1] = 4.
        sk.table.assign(slots.size(), {});
        for (size_t s = 0; s < slots.size(); ++s) sk.table[s].assign(slots[s].attachmentNames.size(), -1);
        for (size_t a = 0; a < sk.attachments.size(); ++a) {
            const Attachment& at = sk.attachments[a];
            int n = at.slotIndex < 0 ? -1 : FindAttachmentName(at.slotIndex, at.name);
            if (n < 0) continue;
            int& cell = sk.table[at.slotIndex][n];
            // The first of two equal entries keeps the cell; the second is only reported.
            if (cell >= 0) err("skins/" + std::to_string(i) + ": skin '" + sk.name + "' has attachment '" + at.name +
                               "' of slot '" + at.slot + "' twice");
            else cell = static_cast<int>(a);
        }
    }
    // `s` must stay a reference into slots: the slot's index is worked out below from its address,
    // which a copy would not have.
    for (const Slot& s : slots) {
        if (s.setupAttachment < 0) continue;
        bool somewhere = std::any_of(skins.begin(), skins.end(), [&](const Skin& sk) {
            int slot = static_cast<int>(&s - slots.data());
            return sk.table[slot][s.setupAttachment] >= 0;
        });
        if (!somewhere) err("slot '" + s.name + "': setup attachment '" + s.attachment + "' is in no skin");
    }

    for (size_t i = 0; i < animations.size(); ++i) {
        Animation& an = animations[i];
        std::string where = "animations/" + std::to_string(i) + " (" + an.name + ")";
        if (an.name.empty()) err(where + ": animation without a name");
        else if (!animationIndex_.emplace(an.name, static_cast<int>(i)).second)
            err(where + ": duplicate animation '" + an.name + "'");
        // Maps a bone's index to the position of its timeline, with -1 for a bone the animation
        // does not move; slotTimeline does the same for slots.
        an.boneTimeline.assign(bones.size(), -1);
        an.slotTimeline.assign(slots.size(), -1);
        float last = 0;
        for (size_t t = 0; t < an.bones.size(); ++t) {
            BoneTimeline& tl = an.bones[t];
            std::string tw = where + "/bones/" + std::to_string(t);
            tl.boneIndex = FindBone(tl.bone);
            if (tl.boneIndex < 0) err(tw + ": bone '" + tl.bone + "' does not exist");
            else if (an.boneTimeline[tl.boneIndex] >= 0) {
                err(tw + ": bone '" + tl.bone + "' has two timelines");
                // The first timeline keeps the bone. The extra one is detached, but its keys are
                // still checked and still count towards the duration.
                tl.boneIndex = -1;
            } else an.boneTimeline[tl.boneIndex] = static_cast<int>(t);
            if (!Sorted(tl.translate) || !Sorted(tl.rotate) || !Sorted(tl.scale)) err(tw + ": keys must be in time order");
            if (NegativeTime(tl.translate) || NegativeTime(tl.rotate) || NegativeTime(tl.scale))
                err(tw + ": key times must not be negative");
            last = std::max({last, LastTime(tl.translate), LastTime(tl.rotate), LastTime(tl.scale)});
        }
        for (size_t t = 0; t < an.slots.size(); ++t) {
            SlotTimeline& tl = an.slots[t];
            std::string tw = where + "/slots/" + std::to_string(t);
            tl.slotIndex = FindSlot(tl.slot);
            if (tl.slotIndex < 0) err(tw + ": slot '" + tl.slot + "' does not exist");
            else if (an.slotTimeline[tl.slotIndex] >= 0) {
                err(tw + ": slot '" + tl.slot + "' has two timelines");
                tl.slotIndex = -1;
            } else an.slotTimeline[tl.slotIndex] = static_cast<int>(t);
            if (!Sorted(tl.color) || !Sorted(tl.attachment)) err(tw + ": keys must be in time order");
            if (NegativeTime(tl.color) || NegativeTime(tl.attachment)) err(tw + ": key times must not be negative");
            for (auto& k : tl.attachment) {
                // Stays -1 for a key that hides the slot and for one whose name is unknown; only
                // the latter is an error.
                k.index = -1;
                if (k.name.empty() || tl.slotIndex < 0) continue;
                k.index = FindAttachmentName(tl.slotIndex, k.name);
                if (k.index < 0) err(tw + ": attachment '" + k.name + "' of slot '" + tl.slot + "' is in no skin");
            }
            last = std::max({last, LastTime(tl.color), LastTime(tl.attachment)});
        }
        // Events are sorted rather than refused, unlike keys. The sort is stable, so events at the
        // same time keep their order from the data, and it has to come before LastTime reads the
        // last one.
        std::stable_sort(an.events.begin(), an.events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
        for (auto& e : an.events) {
            if (e.name.empty()) err(where + ": event without a name");
            if (e.time < 0) err(where + ": event '" + e.name + "' has a negative time");
        }
        last = std::max(last, LastTime(an.events));
        // A negative duration asks for the time of the last key or event: keys ending at 1.2 and
        // an event at 1.5 give 1.5. The result replaces the negative value, so a later Build keeps
        // that number.
        if (an.duration < 0) an.duration = last;
        // NaN is not below 0 and so passes the line above; this test catches it, together with
        // infinity.
        if (!std::isfinite(an.duration)) {
            err(where + ": duration must be a finite number");
            an.duration = 0;
        }
    }

    for (size_t i = 0; i < mixes.size(); ++i) {
        const Mix& m = mixes[i];
        std::string where = "mixes/" + std::to_string(i);
        auto from = animationIndex_.find(m.from), to = animationIndex_.find(m.to);
        if (from == animationIndex_.end()) err(where + ": animation '" + m.from + "' does not exist");
        if (to == animationIndex_.end()) err(where + ": animation '" + m.to + "' does not exist");
        if (m.duration < 0) err(where + ": mix duration must not be negative");
        // Pairs are directed: a mix from "walk" to "run" says nothing about "run" to "walk". A
        // pair listed twice takes its last duration, and a negative one, reported above, is stored
        // as 0.
        if (from != animationIndex_.end() && to != animationIndex_.end())
            mixIndex_[{from->second, to->second}] = std::max(0.f, m.duration);
    }

    // Set even when there were errors, so faulty data counts as built and is used with its broken
    // references at -1.
    built_ = true;
    return errors;
}

// ---- look-ups ------------------------------------------------------------------------

int SkeletonData::FindBone(std::string_view bone) const {
    auto it = boneIndex_.find(bone);
    return it == boneIndex_.end() ? -1 : it->second;
}

int SkeletonData::FindSlot(std::string_view slot) const {
    auto it = slotIndex_.find(slot);
    return it == slotIndex_.end() ? -1 : it->second;
}

// The pointer leads into the animations vector, so it is valid only until that vector is changed
// or reallocated. FindSkin's result depends on skins in the same way.
const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view animation) const {
    auto it = animationIndex_.find(animation);
    return it == animationIndex_.end() ? nullptr : &animations[it->second];
}

const SkeletonData::Skin* SkeletonData::FindSkin(std::string_view skin) const {
    auto it = skinIndex_.find(skin);
    return it == skinIndex_.end() ? nullptr : &skins[it->second];
}

// A linear search in the slot's own list. Any slot index is accepted, so a failed FindSlot can be
// passed straight on and gives -1 again.
int SkeletonData::FindAttachmentName(int slot, std::string_view attachment) const {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return -1;
    auto& names = slots[slot].attachmentNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == attachment) return static_cast<int>(i);
    return -1;
}

// Both pointers must come from this data's animations, since their indexes are found by
// subtracting the start of the vector. With either one null the default applies.
float SkeletonData::MixDuration(const Animation* from, const Animation* to) const {
    if (!from || !to || animations.empty()) return std::max(0.f, defaultMix);
    auto index = [&](const Animation* a) { return static_cast<int>(a - animations.data()); };
    auto it = mixIndex_.find({index(from), index(to)});
    // A listed mix of 0 is a real entry and means no crossfade; only an unlisted pair falls back
    // to defaultMix, raised to 0 if it is negative.
    return it == mixIndex_.end() ? std::max(0.f, defaultMix) : it->second;
}

}  // namespace eng

ENG_REGISTER(eng::SkeletonData);
