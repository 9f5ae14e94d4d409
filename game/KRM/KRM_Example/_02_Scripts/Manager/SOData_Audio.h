#pragma once
// The example's sound table asset: sound id to its row.
#include "KRM/KRM_Example/_02_Scripts/Manager/SO_Item_Audio.h"
#include "KRM/Scripts/Tools/KRM_Dictionary.h"
#include "engine/core/Asset.h"

namespace KRM::Example {

class SOData_Audio : public eng::Asset {
public:
    KRM::KRM_Dictionary<int, SO_Item_Audio> _Dict_Audio;

    void Bind(eng::Fields& f) override { f("_Dict_Audio", _Dict_Audio); }
};

}  // namespace KRM::Example
