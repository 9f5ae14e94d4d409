#pragma once
// One row of the example's sound table: id and name are labels for the designers; the clip is
// played.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

namespace KRM::Example {

struct SO_Item_Audio {
    int _音效ID = 0;
    std::string _音效名;
    std::shared_ptr<eng::AudioClip> _音效;

    void Bind(eng::Fields& f) { f("_音效ID", _音效ID)("_音效名", _音效名)("_音效", _音效); }
};

}  // namespace KRM::Example
