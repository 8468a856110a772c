#include "WorkerMessages.h"

#include <cstdint>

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

}  // namespace dedover::cli
