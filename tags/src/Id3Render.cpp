#include "Id3Render.h"

#include "ByteOrder.h"
#include "TagCheck.h"

#include <id3/tag.h>
#include <id3/writer.h>

namespace {

constexpr std::size_t kHeaderSize = 10;

}  // namespace

std::string RenderId3v2(ID3_Tag& tag) {
  if (tag.NumFrames() == 0) return std::string();
  // Frames one after the other, as the writer lays them out: no padding, no
  // unsynchronisation, and no extended header (its padding size would be wrong).
  tag.SetPadding(false);
  tag.SetUnsync(false);
  tag.SetExtendedHeader(false);
  CStringWriter writer;
  tag.Render(writer, ID3TT_ID3V2);
  std::string bytes = std::move(writer.Bytes());
  if (bytes.size() < kHeaderSize) return std::string();
  // id3lib pads a tag read from memory whatever SetPadding says.
  bytes.resize(FramesEnd(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  std::string frames;
  for (std::size_t at = kHeaderSize; at + kHeaderSize <= bytes.size();) {
    const std::size_t size = kHeaderSize + Be32(reinterpret_cast<const unsigned char*>(bytes.data()) + at + 4);
    if (size > bytes.size() - at) return bytes;  // not as id3lib lays frames out: left as rendered
    std::string frame = bytes.substr(at, size);
    MarkEmptyDescriptions(&frame);
    frames += frame;
    at += size;
  }
  PutSyncsafe(reinterpret_cast<unsigned char*>(bytes.data()) + 6, frames.size());
  return bytes.substr(0, kHeaderSize) + frames;
}

void MarkEmptyDescriptions(std::string* frame) {
  if (frame->size() < kHeaderSize + 1 || (*frame)[8] != 0 || (*frame)[9] != 0 || (*frame)[kHeaderSize] != 1) return;
  const std::string id = frame->substr(0, 4);
  std::size_t description = kHeaderSize + 1;  // after the encoding
  if (id == "COMM" || id == "USLT") {
    description += 3;  // the language
  } else if (id == "APIC") {
    const std::size_t mime = frame->find('\0', description);
    if (mime == std::string::npos) return;
    description = mime + 2;  // the MIME type's end, then the picture type
  } else if (id != "TXXX" && id != "WXXX") {
    return;
  }
  if (frame->size() < description + 2 || (*frame)[description] != 0 || (*frame)[description + 1] != 0) return;
  frame->insert(description, "\xFF\xFE", 2);
  PutBe32(reinterpret_cast<unsigned char*>(frame->data()) + 4, frame->size() - kHeaderSize);
}
