// What the parent and its worker processes say to each other: the job once,
// then a run of documents at a time, answered with their outcomes in order. A message is
// its length (8 bytes, little-endian) and its fields (host/core/MessageFields.h),
// each a length and its bytes, so that any byte of a file name or an output
// passes unchanged.
#pragma once

#include "BatchPlan.h"
#include "DocumentRun.h"

#include "host/core/MessageFields.h"
#include "host/marking/SvgPreview.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace dedover::cli {

// A message that does not read as one (a worker that wrote something else).
using host::MessageError;

std::string encodeJob(const SelectJob& job);
SelectJob decodeJob(const std::string& message);

std::string encodeItems(const std::vector<const BatchItem*>& items);
std::vector<BatchItem> decodeItems(const std::string& message);

std::string encodeOutcomes(const std::vector<DocumentOutcome>& outcomes);
std::vector<DocumentOutcome> decodeOutcomes(const std::string& message);

// The preview renderer's process (RendererProcess.h) is given the scene
// (host/marking/PreviewCodec.h), and answers the picture, or why there is none.

struct RendererAnswer {
    bool rendered = false;
    bool outOfMemory = false;  // the renderer could not have the memory it asked for
    std::string error;         // when not rendered: SvgError's message (after the file name)
    host::svg::PreviewPicture picture;
};
std::string encodeRendererAnswer(const RendererAnswer& answer);
RendererAnswer decodeRendererAnswer(const std::string& message);

// One whole message from a channel (WorkerProcess, ParentChannel); false at
// the channel's end. Throws MessageError for a length beyond reason.
template <class Channel>
bool receiveMessage(Channel& channel, std::string& message) {
    unsigned char size[8];
    if (!channel.receive(reinterpret_cast<char*>(size), sizeof size)) return false;
    unsigned long long length = 0;
    for (int i = 7; i >= 0; --i) length = (length << 8) | size[i];
    if (length > std::numeric_limits<std::size_t>::max() / 2)
        throw MessageError("a message of " + std::to_string(length) + " bytes");
    message.assign(static_cast<std::size_t>(length), '\0');
    return channel.receive(message.data(), message.size());
}

// The message with its length in front, as receiveMessage reads it.
std::string framed(const std::string& message);

}  // namespace dedover::cli
