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
    // Builds now, once, what the first use would build (renderer textures, ...). The engine calls
    // it when a scene loads, for every asset loaded by then.
    void Prepare() {
        if (prepared_) return;
        prepared_ = true;
        OnPrepare();
    }

protected:
    virtual void OnPrepare() {}

private:
    friend class Resources;
    std::string path_;
    bool prepared_ = false;
};

}  // namespace eng
