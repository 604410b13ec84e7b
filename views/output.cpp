#include "output.h"

#include <cerrno>

namespace views {

Output::Output(std::FILE *stream, std::size_t capacity)
    : stream_(stream), data_(new char[capacity]), capacity_(capacity) {
    // Our own block already gathers the bytes; a second copy in stdio's buffer gains nothing.
    std::setvbuf(stream_, nullptr, _IONBF, 0);
}

Output::Output(std::string &sink, std::size_t capacity)
    : sink_(&sink), data_(new char[capacity]), capacity_(capacity) {}

// Put's way for a text that does not fit in what is left of the block.
void Output::PutLong(std::string_view text) {
    Flush();
    if (text.size() >= capacity_) {
        // A long input echoed back goes straight out rather than through the block.
        Write(text.data(), text.size());
        return;
    }
    std::memcpy(data_.get(), text.data(), text.size());
    used_ = text.size();
}

bool Output::Flush() {
    Write(data_.get(), used_);
    used_ = 0;
    return error_ == 0;
}

// After the first failure nothing more is written, so a broken output ends quietly.
void Output::Write(const char *data, std::size_t size) {
    if (sink_ != nullptr)
        sink_->append(data, size);
    else if (size != 0 && error_ == 0 && std::fwrite(data, 1, size, stream_) != size)
        error_ = errno != 0 ? errno : EIO;
}

} // namespace views
