#include "SharedResources.h"

#include "host/loader/PluginModule.h"

#include <map>
#include <mutex>

namespace dedover::cli {

namespace {

// The resources read once, and each string the runs asked for: looking a
// string up decodes its whole table, and every start-up looks up the same ones.
struct Loaded {
    explicit Loaded(std::unique_ptr<host::ResourceSource> from) : source(std::move(from)) {}

    std::unique_ptr<const host::ResourceSource> source;
    std::mutex lock;
    std::map<uint32_t, std::optional<std::string>> strings;
};

// Hands every request to resources that outlive it.
class ResourceView : public host::ResourceSource {
public:
    explicit ResourceView(std::shared_ptr<Loaded> loaded) : loaded_(std::move(loaded)), source_(loaded_->source.get()) {}

    std::optional<std::string> string(uint32_t id) const override {
        std::lock_guard<std::mutex> hold(loaded_->lock);
        const auto known = loaded_->strings.find(id);
        if (known != loaded_->strings.end()) return known->second;
        return loaded_->strings.emplace(id, source_->string(id)).first->second;
    }
    std::optional<std::vector<uint8_t>> raw(const host::ResourceKey& type, const host::ResourceKey& name) const override {
        return source_->raw(type, name);
    }
    std::optional<host::DialogTemplate> dialog(uint32_t id) const override { return source_->dialog(id); }
    std::optional<host::Bitmap> bitmap(uint32_t id) const override { return source_->bitmap(id); }
    std::optional<host::VersionInfo> version(uint32_t id) const override { return source_->version(id); }
    std::string origin() const override { return source_->origin(); }

private:
    std::shared_ptr<Loaded> loaded_;
    const host::ResourceSource* source_;
};

}  // namespace

std::unique_ptr<host::ResourceSource> sharedPluginResources(const std::string& modulePath) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<Loaded>> loaded;  // module path -> its resources
    std::lock_guard<std::mutex> hold(lock);
    std::shared_ptr<Loaded>& known = loaded[modulePath];
    if (!known) {
        try {
            host::PluginModule::refuseNonModule(modulePath);  // a file that is none is told as that
            known = std::make_shared<Loaded>(host::openPluginResources(modulePath));
        } catch (...) {
            loaded.erase(modulePath);
            throw;
        }
    }
    return std::make_unique<ResourceView>(known);
}

}  // namespace dedover::cli
