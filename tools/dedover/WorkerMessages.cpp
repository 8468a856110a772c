/*
 * Turns jobs, document lists, outcomes and renderer answers into messages of consecutive fields,
 * and back. A reader takes the fields in the order the writer put them, with no names to go by, so
 * an encoder and its decoder must be changed together. Lists go as a count followed by their
 * elements, and a list inside an element follows the same pattern.
 */
#include "WorkerMessages.h"

#include "host/marking/PreviewCodec.h"

#include <cstdint>

namespace dedover::cli {

namespace {

using Writer = host::FieldWriter;
using Reader = host::FieldReader;

// One layout serves the failing operations and the refused suites alike; only the place in the job
// tells the two lists apart.
void writeFaults(Writer& w, const std::vector<Fault>& faults) {
    w.number(static_cast<std::int64_t>(faults.size()));
    for (const Fault& f : faults) w.text(f.name).number(f.nth).number(f.code);
}

void writeRules(Writer& w, const std::vector<CheckRule>& rules) {
    w.number(static_cast<std::int64_t>(rules.size()));
    for (const CheckRule& rule : rules) w.text(rule.title).text(rule.origin);
}

// The count sizes the vector and the elements are then filled in place. Title and origin are both
// strings, so swapping the two reads would go unnoticed here.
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
    // The two halves of an identity go as decimal text and come back through stoull, which keeps
    // the whole unsigned 64-bit range; a signed number, as used for the count, ends at
    // 9223372036854775807.
    w.number(static_cast<std::int64_t>(inputs.size()));
    for (const auto& [id, name] : inputs) w.text(std::to_string(id.volume)).text(std::to_string(id.file)).text(name);
}

host::svg::ProtectedFiles readInputs(Reader& r) {
    const std::size_t count = r.count();
    host::svg::ProtectedFiles inputs;
    for (std::size_t i = 0; i < count; ++i) {
        host::svg::FileIdentity id;
        // Declarators are evaluated from left to right, so volume gets the first field. As two
        // arguments of one call, the reads could happen in either order.
        const std::string volume = r.text(), file = r.text();
        // Text that is no number, or one too large, is reported as a broken message rather than as
        // the conversion's own exception.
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

// The length in front counts the message alone, not itself, so that a receiver knows how many
// bytes follow.
std::string framed(const std::string& message) {
    std::string out;
    host::putFieldLength(out, message.size());
    return out + message;
}

// The plain settings come first, then the faults, the protected inputs and the rules. With two
// folders the rules go as the common list, the number 2, then a name and a list for each folder.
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

// Each field is read in a statement of its own, which fixes the order of the reads; a new field
// needs its read at the place where encodeJob writes it.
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
    job.inputs = readInputs(r);
    job.check = r.flag();
    job.rules.common = readRules(r);
    // The folders are made empty and then filled; each readRules takes exactly its own list, which
    // leaves the reader at the next folder's name.
    job.rules.folders.resize(static_cast<std::size_t>(r.number()));
    for (FolderRules& folder : job.rules.folders) {
        folder.folder = r.text();
        folder.rules = readRules(r);
    }
    return job;
}

// Pointers let a caller send a selection of items without copying them. None may be null, and they
// need to last only for this call; decodeItems gives items that own their strings.
std::string encodeItems(const std::vector<const BatchItem*>& items) {
    Writer w;
    w.number(static_cast<std::int64_t>(items.size()));
    for (const BatchItem* item : items) w.text(item->input).text(item->output).text(item->preview).flag(item->makeFolders).flag(item->outputNew);
    return w.done();
}

std::vector<BatchItem> decodeItems(const std::string& message) {
    Reader r(message);
    std::vector<BatchItem> items(r.count());
    for (BatchItem& item : items) {
        item.input = r.text();
        item.output = r.text();
        item.preview = r.text();
        item.makeFolders = r.flag();
        item.outputNew = r.flag();
    }
    return items;
}

// How a document ended the command goes as a plain status and message, since an exception cannot
// cross from one process to another.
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

// The outcomes come back in the order they were given, and nothing in the message says which
// document each belongs to; that has to follow from the position.
std::vector<DocumentOutcome> decodeOutcomes(const std::string& message) {
    Reader r(message);
    std::vector<DocumentOutcome> outcomes(r.count());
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

// The picture is written even when rendered is false, and decodeRendererAnswer reads it just as
// unconditionally; leaving it out on one side would put the two out of step.
std::string encodeRendererAnswer(const RendererAnswer& answer) {
    Writer w;
    w.flag(answer.rendered).flag(answer.outOfMemory).text(answer.error);
    host::svg::writePreviewPicture(w, answer.picture);
    return w.done();
}

RendererAnswer decodeRendererAnswer(const std::string& message) {
    Reader r(message);
    RendererAnswer answer;
    answer.rendered = r.flag();
    answer.outOfMemory = r.flag();
    answer.error = r.text();
    answer.picture = host::svg::readPreviewPicture(r);
    return answer;
}

}  // namespace dedover::cli
