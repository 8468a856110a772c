#include "WorkerMessages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace dedover::cli {

namespace {

void putLength(std::string& to, std::uint64_t n) {
    for (int i = 0; i < 8; ++i) to.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
}

class Writer {
public:
    Writer& text(const std::string& s) {
        putLength(bytes_, s.size());
        bytes_ += s;
        return *this;
    }
    Writer& number(std::int64_t n) { return text(std::to_string(n)); }
    Writer& flag(bool b) { return text(b ? "1" : "0"); }
    std::string done() { return std::move(bytes_); }

private:
    std::string bytes_;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    std::string text() {
        if (bytes_.size() - at_ < 8) throw MessageError("a message that ends early");
        std::uint64_t n = 0;
        for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(i)]);
        at_ += 8;
        if (n > bytes_.size() - at_) throw MessageError("a message that ends early");
        std::string s = bytes_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return s;
    }
    std::int64_t number() {
        const std::string s = text();
        try {
            return std::stoll(s);
        } catch (const std::exception&) {
            throw MessageError("a number that is not one: " + s);
        }
    }
    bool flag() { return text() == "1"; }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

void writeFaults(Writer& w, const std::vector<Fault>& faults) {
    w.number(static_cast<std::int64_t>(faults.size()));
    for (const Fault& f : faults) w.text(f.name).number(f.nth).number(f.code);
}

void writeRules(Writer& w, const std::vector<CheckRule>& rules) {
    w.number(static_cast<std::int64_t>(rules.size()));
    for (const CheckRule& rule : rules) w.text(rule.title).text(rule.origin);
}

std::vector<CheckRule> readRules(Reader& r) {
    std::vector<CheckRule> rules(static_cast<std::size_t>(r.number()));
    for (CheckRule& rule : rules) {
        rule.title = r.text();
        rule.origin = r.text();
    }
    return rules;
}

std::vector<Fault> readFaults(Reader& r) {
    std::vector<Fault> faults(static_cast<std::size_t>(r.number()));
    for (Fault& f : faults) {
        f.name = r.text();
        f.nth = static_cast<int>(r.number());
        f.code = static_cast<AIErr>(r.number());
    }
    return faults;
}

// The run's inputs by identity, which no worker may write over.
void writeInputs(Writer& w, const host::svg::ProtectedFiles& inputs) {
    w.number(static_cast<std::int64_t>(inputs.size()));
    for (const auto& [id, name] : inputs) w.text(std::to_string(id.volume)).text(std::to_string(id.file)).text(name);
}

host::svg::ProtectedFiles readInputs(Reader& r, const std::string& message) {
    const std::int64_t count = r.number();
    if (count < 0 || static_cast<std::uint64_t>(count) > message.size()) throw MessageError("a count beyond reason");
    host::svg::ProtectedFiles inputs;
    for (std::int64_t i = 0; i < count; ++i) {
        host::svg::FileIdentity id;
        const std::string volume = r.text(), file = r.text();
        try {
            id.volume = std::stoull(volume);
            id.file = std::stoull(file);
        } catch (const std::exception&) {
            throw MessageError("a file identity that is not one: " + volume + " " + file);
        }
        inputs.emplace(id, r.text());
    }
    return inputs;
}

}  // namespace

std::string framed(const std::string& message) {
    std::string out;
    putLength(out, message.size());
    return out + message;
}

std::string encodeJob(const SelectJob& job) {
    Writer w;
    w.text(job.modulePath).text(job.title).flag(job.json).flag(job.batch).flag(job.selectionToStderr);
    w.flag(job.withFileName).flag(job.lineNumbers).number(job.previewWidth);
    writeFaults(w, job.faults.operations);
    writeFaults(w, job.faults.refusedSuites);
    writeInputs(w, job.inputs);
    w.flag(job.check);
    writeRules(w, job.rules.common);
    w.number(static_cast<std::int64_t>(job.rules.folders.size()));
    for (const FolderRules& folder : job.rules.folders) {
        w.text(folder.folder);
        writeRules(w, folder.rules);
    }
    return w.done();
}

SelectJob decodeJob(const std::string& message) {
    Reader r(message);
    SelectJob job;
    job.modulePath = r.text();
    job.title = r.text();
    job.json = r.flag();
    job.batch = r.flag();
    job.selectionToStderr = r.flag();
    job.withFileName = r.flag();
    job.lineNumbers = r.flag();
    job.previewWidth = static_cast<int>(r.number());
    job.faults.operations = readFaults(r);
    job.faults.refusedSuites = readFaults(r);
    job.inputs = readInputs(r, message);
    job.check = r.flag();
    job.rules.common = readRules(r);
    job.rules.folders.resize(static_cast<std::size_t>(r.number()));
    for (FolderRules& folder : job.rules.folders) {
        folder.folder = r.text();
        folder.rules = readRules(r);
    }
    return job;
}

std::string encodeItems(const std::vector<const BatchItem*>& items) {
    Writer w;
    w.number(static_cast<std::int64_t>(items.size()));
    for (const BatchItem* item : items) w.text(item->input).text(item->output).text(item->preview).flag(item->makeFolders);
    return w.done();
}

std::vector<BatchItem> decodeItems(const std::string& message) {
    Reader r(message);
    const std::int64_t count = r.number();
    if (count < 0 || static_cast<std::uint64_t>(count) > message.size()) throw MessageError("a count beyond reason");
    std::vector<BatchItem> items(static_cast<std::size_t>(count));
    for (BatchItem& item : items) {
        item.input = r.text();
        item.output = r.text();
        item.preview = r.text();
        item.makeFolders = r.flag();
    }
    return items;
}

std::string encodeOutcomes(const std::vector<DocumentOutcome>& outcomes) {
    Writer w;
    w.number(static_cast<std::int64_t>(outcomes.size()));
    for (const DocumentOutcome& o : outcomes)
        w.text(o.out)
            .text(o.err)
            .number(static_cast<std::int64_t>(o.selected))
            .flag(o.badInput)
            .flag(o.requestFailed)
            .number(o.endStatus)
            .text(o.endMessage);
    return w.done();
}

std::vector<DocumentOutcome> decodeOutcomes(const std::string& message) {
    Reader r(message);
    const std::int64_t count = r.number();
    if (count < 0 || static_cast<std::uint64_t>(count) > message.size()) throw MessageError("a count beyond reason");
    std::vector<DocumentOutcome> outcomes(static_cast<std::size_t>(count));
    for (DocumentOutcome& o : outcomes) {
        o.out = r.text();
        o.err = r.text();
        o.selected = static_cast<std::size_t>(r.number());
        o.badInput = r.flag();
        o.requestFailed = r.flag();
        o.endStatus = static_cast<int>(r.number());
        o.endMessage = r.text();
    }
    return outcomes;
}

namespace {

// A coordinate exactly, in the C locale's form whatever the process's.
std::string decimal(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

}  // namespace

std::string encodeScene(const host::svg::PreviewScene& scene) {
    Writer w;
    w.text(scene.fileName).text(scene.text).text(scene.overlayHead).text(scene.overlayTail);
    w.flag(scene.form.gzip).text(scene.form.encoding).text(scene.form.bom);
    w.number(static_cast<std::int64_t>(scene.ids.size()));
    for (const std::string& id : scene.ids) w.text(id);
    w.number(static_cast<std::int64_t>(scene.guides.size()));
    for (const auto& guide : scene.guides) w.text(guide.first).text(guide.second);
    w.number(static_cast<std::int64_t>(scene.selected)).number(static_cast<std::int64_t>(scene.elements));
    const host::svg::PreviewOptions& o = scene.options;
    w.number(o.maxDimension).number(o.minDimension).number(o.width).number(static_cast<std::int64_t>(o.pixelsPerBox));
    w.number(o.limits.maxSide).number(static_cast<std::int64_t>(o.limits.maxBoxElementPairs));
    w.flag(o.boxesApart);
    return w.done();
}

host::svg::PreviewScene decodeScene(const std::string& message) {
    Reader r(message);
    host::svg::PreviewScene scene;
    scene.fileName = r.text();
    scene.text = r.text();
    scene.overlayHead = r.text();
    scene.overlayTail = r.text();
    scene.form.gzip = r.flag();
    scene.form.encoding = r.text();
    scene.form.bom = r.text();
    const auto count = [&] {
        const std::int64_t n = r.number();
        if (n < 0 || static_cast<std::uint64_t>(n) > message.size()) throw MessageError("a count beyond reason");
        return static_cast<std::size_t>(n);
    };
    scene.ids.resize(count());
    for (std::string& id : scene.ids) id = r.text();
    scene.guides.resize(count());
    for (auto& guide : scene.guides) {
        guide.first = r.text();
        guide.second = r.text();
    }
    scene.selected = static_cast<std::size_t>(r.number());
    scene.elements = static_cast<std::size_t>(r.number());
    host::svg::PreviewOptions& o = scene.options;
    o.maxDimension = static_cast<int>(r.number());
    o.minDimension = static_cast<int>(r.number());
    o.width = static_cast<int>(r.number());
    o.pixelsPerBox = static_cast<std::size_t>(r.number());
    o.limits.maxSide = static_cast<int>(r.number());
    o.limits.maxBoxElementPairs = static_cast<std::size_t>(r.number());
    o.boxesApart = r.flag();
    return scene;
}

std::string encodeRendererAnswer(const RendererAnswer& answer) {
    Writer w;
    const host::svg::PreviewResult& p = answer.picture.result;
    w.flag(answer.rendered).flag(answer.outOfMemory).text(answer.error);
    w.number(p.width).number(p.height).number(static_cast<std::int64_t>(p.outlined));
    w.number(static_cast<std::int64_t>(p.framed)).number(static_cast<std::int64_t>(p.guides)).text(p.note);
    w.text(answer.picture.png);
    w.number(static_cast<std::int64_t>(answer.picture.boxes.size()));
    for (const host::svg::PreviewBox& b : answer.picture.boxes) {
        w.flag(b.found);
        for (const double v : {b.x, b.y, b.width, b.height}) w.text(decimal(v));
    }
    return w.done();
}

RendererAnswer decodeRendererAnswer(const std::string& message) {
    Reader r(message);
    RendererAnswer answer;
    host::svg::PreviewResult& p = answer.picture.result;
    answer.rendered = r.flag();
    answer.outOfMemory = r.flag();
    answer.error = r.text();
    p.width = static_cast<int>(r.number());
    p.height = static_cast<int>(r.number());
    p.outlined = static_cast<std::size_t>(r.number());
    p.framed = static_cast<std::size_t>(r.number());
    p.guides = static_cast<std::size_t>(r.number());
    p.note = r.text();
    answer.picture.png = r.text();
    const std::int64_t boxes = r.number();
    if (boxes < 0 || static_cast<std::uint64_t>(boxes) > message.size()) throw MessageError("a count beyond reason");
    answer.picture.boxes.resize(static_cast<std::size_t>(boxes));
    for (host::svg::PreviewBox& b : answer.picture.boxes) {
        b.found = r.flag();
        for (double* v : {&b.x, &b.y, &b.width, &b.height}) *v = std::strtod(r.text().c_str(), nullptr);
    }
    return answer;
}

}  // namespace dedover::cli
