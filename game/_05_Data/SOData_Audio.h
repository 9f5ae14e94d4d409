#pragma once
// The sound table: sound id (the value of Enum_音效) to its row.
#include "KRM/Scripts/Tools/KRM_Dictionary.h"
#include "_05_Data/SO_Item_Audio.h"
#include "engine/core/Asset.h"

class SOData_Audio : public eng::Asset {
public:
    KRM::KRM_Dictionary<int, SO_Item_Audio> _Dict_Audio;

    void Bind(eng::Fields& f) override { f("_Dict_Audio", _Dict_Audio); }
};
