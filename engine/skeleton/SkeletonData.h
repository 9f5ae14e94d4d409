#pragma once
// Skeleton data: bones with a setup pose, slots holding simple pictures, skins, keyed
// animations with events, and mix durations. Loaded from JSON as a data asset
// ("type": "SkeletonData"); the format is described in docs/skeleton.md.
//
// Build() resolves names to indices and checks the data; it runs after loading and must run
// again after code edits the public records. Runtime objects keep the data alive through a
// shared pointer and treat it as immutable.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace eng {

class Fields;

class SkeletonData : public Asset {
public:
    enum class Shape { Rect, Circle, Polygon };
    enum class KeyCurve { Linear, Stepped, Smooth };

    struct Bone {
        std::string name;
        std::string parent;  // "" for a root
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        int parentIndex = -1;  // built
        void Bind(Fields& f);
    };

    struct Slot {
        std::string name;
        std::string bone;
        Color color;
        std::string attachment;  // attachment shown in the setup pose ("" for none)
        int boneIndex = -1;      // built
        int setupAttachment = -1;
        std::vector<std::string> attachmentNames;  // every name this slot can show
        void Bind(Fields& f);
    };

    // A picture in the bone's space: rect (centred, `size`), circle (`radius`) or polygon
    // (`points`), moved by `offset` and turned by `rotation` degrees.
    struct Attachment {
        std::string slot;
        std::string name;
        Shape shape = Shape::Rect;
        Vec2 size{1, 1};
        float radius = 0.5f;
        std::vector<Vec2> points;
        Vec2 offset{0, 0};
        float rotation = 0;
        Color color;
        int slotIndex = -1;  // built
        void Bind(Fields& f);
    };

    struct Skin {
        std::string name;
        std::vector<Attachment> attachments;
        // built: [slot][attachment name index] -> index in `attachments`, or -1
        std::vector<std::vector<int>> table;
        void Bind(Fields& f);
    };

    // Bone keys are relative to the setup pose: translate and rotate add, scale multiplies.
    // Values between keys are interpolated by the earlier key's curve.
    struct TranslateKey {
        float time = 0, x = 0, y = 0;
        KeyCurve curve = KeyCurve::Linear;
    };
    struct RotateKey {
        float time = 0, angle = 0;
        KeyCurve curve = KeyCurve::Linear;
    };
    struct ScaleKey {
        float time = 0, x = 1, y = 1;
        KeyCurve curve = KeyCurve::Linear;
    };
    struct ColorKey {
        float time = 0;
        Color color;
        KeyCurve curve = KeyCurve::Linear;
    };
    struct AttachmentKey {
        float time = 0;
        std::string name;  // "" hides the slot
        int index = -1;    // built: index in the slot's attachment names
    };

    struct BoneTimeline {
        std::string bone;
        std::vector<TranslateKey> translate;
        std::vector<RotateKey> rotate;
        std::vector<ScaleKey> scale;
        int boneIndex = -1;  // built
        void Bind(Fields& f);
    };

    struct SlotTimeline {
        std::string slot;
        std::vector<ColorKey> color;
        std::vector<AttachmentKey> attachment;
        int slotIndex = -1;  // built
        void Bind(Fields& f);
    };

    struct Event {
        float time = 0;
        std::string name;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
        void Bind(Fields& f);
    };

    struct Animation {
        std::string name;
        float duration = -1;  // < 0: the time of the last key or event
        std::vector<BoneTimeline> bones;
        std::vector<SlotTimeline> slots;
        std::vector<Event> events;  // sorted by time when built
        // built: timeline index per bone / slot, or -1
        std::vector<int> boneTimeline;
        std::vector<int> slotTimeline;
        void Bind(Fields& f);
    };

    struct Mix {
        std::string from, to;
        float duration = 0;
        void Bind(Fields& f);
    };

    // ---- authored data ----
    std::string name;  // for messages; the asset path when empty
    float defaultMix = 0;
    std::vector<Mix> mixes;
    std::vector<Bone> bones;  // parents before children
    std::vector<Slot> slots;  // in draw order, back to front
    std::vector<Skin> skins;  // "default" holds what every skin shares
    std::vector<Animation> animations;

    void Bind(Fields& f) override;
    void OnAfterLoad() override;

    // Resolves names and checks the data; returns the problems found (empty when sound).
    std::vector<std::string> Build();
    bool built() const { return built_; }

    // The name used in messages.
    std::string displayName() const;

    int FindBone(std::string_view bone) const;
    int FindSlot(std::string_view slot) const;
    const Animation* FindAnimation(std::string_view animation) const;
    const Skin* FindSkin(std::string_view skin) const;
    const Skin* defaultSkin() const { return defaultSkin_ >= 0 ? &skins[defaultSkin_] : nullptr; }
    // Index of `attachment` among the names slot `slot` can show, or -1.
    int FindAttachmentName(int slot, std::string_view attachment) const;
    // Mix duration from one animation to another (pair override, else the default mix).
    float MixDuration(const Animation* from, const Animation* to) const;

private:
    bool built_ = false;
    int defaultSkin_ = -1;
    std::map<std::string, int, std::less<>> boneIndex_, slotIndex_, animationIndex_, skinIndex_;
    std::map<std::pair<int, int>, float> mixIndex_;
};

}  // namespace eng
