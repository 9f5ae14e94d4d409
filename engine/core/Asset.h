#pragma once
// A data asset loaded by path from assets/Resources (tuning tables, sound tables, clips, ...).
#include <string>

namespace eng {

class Fields;

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& path() const { return path_; }
    virtual void Bind(Fields& f) { (void)f; }
    // Serialisation hooks around Bind.
    virtual void OnBeforeSave() {}
    virtual void OnAfterLoad() {}

private:
    friend class Resources;
    std::string path_;
};

}  // namespace eng
