/*
 * Drives one plug-in by building message records, calling into the loaded module and noting what
 * came of it. The named requests fill a message from messageHead and pass through request, which
 * calls send, then checks the head and takes the plug-in's globals back, so the next message
 * carries them. host_ holds raw pointers to the resources, dialog backend and document owned here,
 * so whatever swaps an owner also resets its pointer. The module must be loaded before a request
 * goes out; reload sees to that itself.
 */
#include "host/session/PluginSession.h"

#include "host/dialogs/HeadlessDialogBackend.h"
#include "host/document/Document.h"
#include "host/loader/PluginModule.h"
#include "host/resources/ResourceSource.h"
#include "host/suites/SuiteTables.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace dedover::host {

std::string Leftovers::describe() const {
    std::ostringstream out;
    for (const auto& [name, holds] : suites) out << "suite \"" << name << "\" held " << holds << " time(s)\n";
    if (blocks) out << blocks << " SP block(s) not freed\n";
    if (memoryHandles) out << memoryHandles << " memory handle(s) not disposed\n";
    if (matchLists) out << matchLists << " match list(s) not disposed\n";
    if (icons) out << icons << " icon(s) not destroyed\n";
    if (dialogs) out << dialogs << " dialog(s) still open\n";
    for (const auto& v : violations) out << "violation: " << v << "\n";
    return out.str();
}

namespace {

// The module's resources, read before it is loaded (on Windows, from the
// module's file: read after, they would hold the loaded module). A file
// that is no module is told as that, not as one without resources.
std::unique_ptr<ResourceSource> resourcesOf(const std::string& modulePath) {
    PluginModule::refuseNonModule(modulePath);
    return openPluginResources(modulePath);
}

}  // namespace

PluginSession::PluginSession(const std::string& modulePath) : PluginSession(modulePath, nullptr) {}

PluginSession::PluginSession(const std::string& modulePath, std::unique_ptr<ResourceSource> resources)
    : modulePath_(modulePath),
      moduleResources_(resources ? std::move(resources) : resourcesOf(modulePath)),
      dialogs_(std::make_unique<HeadlessDialogBackend>()) {
    // The session's own address serves as the plug-in reference, which messageHead sends as
    // `self`. Menu, resources and dialogs are in place before the module loads.
    host_.plugin = reinterpret_cast<SPPluginRef>(this);
    host_.menu = &menu_;
    host_.resources = moduleResources_.get();
    host_.dialogs = dialogs_.get();
    loadModule();
}

PluginSession::~PluginSession() {
    // The module goes while the host state is still alive, in case its unloading runs code that
    // looks for the host. The current pointer is then cleared only when it is this session's.
    module_.reset();
    if (HostState::currentOrNull() == &host_) HostState::setCurrent(nullptr);
}

void PluginSession::setDialogBackend(std::unique_ptr<DialogBackend> backend) {
    if (!backend) backend = std::make_unique<HeadlessDialogBackend>();
    dialogs_ = std::move(backend);
    host_.dialogs = dialogs_.get();
}

HeadlessDialogBackend* PluginSession::headless() { return dynamic_cast<HeadlessDialogBackend*>(dialogs_.get()); }

void PluginSession::overrideResources(std::unique_ptr<ResourceSource> resources) {
    // The previous override is destroyed here, so host_.resources must be repointed before anyone
    // reads through it; moduleResources_ is left alone, which keeps it usable as a fallback.
    overrideResources_ = std::move(resources);
    host_.resources = overrideResources_ ? overrideResources_.get() : moduleResources_.get();
}

Document& PluginSession::openDocument(std::unique_ptr<Document> document) {
    if (!document) throw std::invalid_argument("openDocument: no document");
    document_ = std::move(document);
    host_.document = document_.get();
    return *document_;
}

std::unique_ptr<Document> PluginSession::closeDocument() {
    // Cleared first so that the host does not point at a document the session has given away. The
    // move leaves document_ null, so conditions() reports none open.
    host_.document = nullptr;
    return std::move(document_);
}

bool PluginSession::isEnabled(const FilterEntry& filter) const {
    return filter.item && FilterMenu::isEnabled(*filter.item, conditions());
}

void PluginSession::loadModule() {
    if (module_) return;
    // If construction throws, module_ stays null and moduleLoaded is not set, so a later call can
    // try again.
    module_ = std::make_unique<PluginModule>(modulePath_);
    host_.modulePath = module_->path();
    host_.moduleLoaded = true;
}

void PluginSession::unloadModule() {
    // globals_ is kept, since reload has to hand the same pointer to the freshly loaded module.
    module_.reset();
    host_.moduleLoaded = false;
}

SPMessageData PluginSession::messageHead() const {
    SPMessageData d{};
    d.SPCheck = kSPValidSPMessageData;
    d.self = host_.plugin;
    d.globals = globals_;
    d.basic = const_cast<SPBasicSuite*>(suites::basicSuite());
    return d;
}

AIErr PluginSession::send(const char* caller, const char* selector, void* message) {
    if (!module_) throw std::logic_error("request \"" + std::string(caller ? caller : "") + "\" / \"" +
                                         (selector ? selector : "") + "\" while the plug-in module is not loaded");
    CurrentHostScope scope(host_);
    // An index, not a reference: a nested request appends to requests_ while this one is out and
    // may move its storage. With an empty list, the outer request takes index 0 at depth 0 and one
    // sent from inside it index 1 at depth 1.
    const std::size_t index = requests_.size();
    requests_.push_back(RequestRecord{caller ? caller : "", selector ? selector : "", 0, host_.trace.entries().size(),
                                      0, depth_});
    ++depth_;
    const AIErr result = module_->call(caller, selector, message);
    --depth_;
    host_.memory.checkGuards("PluginMain", std::string("\"") + (selector ? selector : "") + "\"");
    RequestRecord& record = requests_[index];
    record.result = result;
    record.traceEnd = host_.trace.entries().size();
    return result;
}

namespace {
// The fields of the message head the plug-in may read but not write (it
// writes only `globals`); a write is recorded as a violation of PluginMain.
void checkHead(HostState& host, const char* selector, const SPMessageData& sent, const SPMessageData& now) {
    auto wrote = [&](const char* field) {
        host.violation("PluginMain", std::string("\"") + (selector ? selector : "") + "\" wrote the message's " + field +
                                         " field");
    };
    if (now.SPCheck != sent.SPCheck) wrote("SPCheck");
    if (now.self != sent.self) wrote("self");
    if (now.basic != sent.basic) wrote("basic");
}
}  // namespace

template <class Message>
AIErr PluginSession::request(const char* caller, const char* selector, Message& message) {
    const SPMessageData sent = message.d;
    const AIErr result = send(caller, selector, &message);
    checkHead(host_, selector, sent, message.d);
    // Read back whatever the result, so globals set by a failing request are kept too.
    globals_ = message.d.globals;
    return result;
}

AIErr PluginSession::startup() {
    SPInterfaceMessage m{messageHead()};
    return request(kSPInterfaceCaller, kSPInterfaceStartupSelector, m);
}

AIErr PluginSession::about() {
    SPInterfaceMessage m{messageHead()};
    return request(kSPInterfaceCaller, kSPInterfaceAboutSelector, m);
}

AIErr PluginSession::shutdown() {
    SPInterfaceMessage m{messageHead()};
    return request(kSPInterfaceCaller, kSPInterfaceShutdownSelector, m);
}

AIErr PluginSession::getParameters(AIFilterHandle filter, AIFilterParameters& params) {
    AIFilterMessage m{messageHead(), filter, params};
    const AIErr result = request(kCallerAIFilter, kSelectorAIGetFilterParameters, m);
    if (m.filter != filter)
        host_.violation("PluginMain", "\"AI Get Parameters\" wrote the message's filter field");
    params = m.parameters;
    // A block from the host's memory leaves the plug-in's ledger once only: with two handles held,
    // handing one over leaves one, and getting the same block again finds it adopted and leaves
    // the count alone. Null or a pointer that is no host handle is not counted.
    if (params && host_.memory.isHandle(params) && !host_.memory.isAdopted(params)) {
        host_.memory.adopt(params);
        --host_.holdings.memoryHandles;
    }
    return result;
}

AIErr PluginSession::go(AIFilterHandle filter, AIFilterParameters params) {
    AIFilterMessage m{messageHead(), filter, params};
    const AIErr result = request(kCallerAIFilter, kSelectorAIGoFilter, m);
    if (m.filter != filter) host_.violation("PluginMain", "\"AI Go\" wrote the message's filter field");
    if (m.parameters != params) host_.violation("PluginMain", "\"AI Go\" wrote the message's parameters field");
    return result;
}

AIErr PluginSession::runFilter(FilterEntry& filter) {
    const AIFilterHandle handle = FilterMenu::handle(&filter);
    // The entry's own block is passed by reference, so what the plug-in leaves there is used by
    // "AI Go" and offered again on the next run.
    AIErr result = getParameters(handle, filter.parameters);
    if (result == kNoErr) result = go(handle, filter.parameters);
    return result;
}

AIErr PluginSession::runFilter(const std::string& title) {
    FilterEntry* filter = menu_.findByTitle(title);
    if (!filter) throw std::invalid_argument("no filter \"" + title + "\" in the Filter menu");
    return runFilter(*filter);
}

AIErr PluginSession::unload(bool unloadModule) {
    SPAccessMessage m{messageHead(), 0};
    const AIErr result = request(kSPAccessCaller, kSPAccessUnloadSelector, m);
    // Unloading follows the request whatever it returned; the request has to come first because
    // send throws once the module is gone.
    if (unloadModule) this->unloadModule();
    return result;
}

AIErr PluginSession::reload() {
    loadModule();
    SPAccessMessage m{messageHead(), 0};
    return request(kSPAccessCaller, kSPAccessReloadSelector, m);
}

std::vector<TraceEntry> PluginSession::traceOf(const RequestRecord& request) const {
    const auto& all = host_.trace.entries();
    // Clamping keeps both bounds inside the trace even if it has shrunk since. A request still out
    // has traceEnd 0, so a traceBegin of 5 is cut to 0 and the range is empty.
    const std::size_t end = std::min(request.traceEnd, all.size());
    const std::size_t begin = std::min(request.traceBegin, end);
    return {all.begin() + static_cast<std::ptrdiff_t>(begin), all.begin() + static_cast<std::ptrdiff_t>(end)};
}

Leftovers PluginSession::leftovers() const {
    Leftovers out;
    static_cast<Holdings&>(out) = host_.holdings;
    out.violations = host_.violations;
    return out;
}

}  // namespace dedover::host
