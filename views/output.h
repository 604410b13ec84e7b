#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace views {

// Output collected in one large block and handed to fwrite in big pieces: a million small
// pieces per second through stdio's locked calls would cost more than the conversions. The
// window collects the same texts into a string instead.
class Output {
  public:
    explicit Output(std::FILE *stream, std::size_t capacity = std::size_t{1} << 18);
    explicit Output(std::string &sink, std::size_t capacity = std::size_t{1} << 13);

    void Put(std::string_view text) {
        if (capacity_ - used_ >= text.size()) {
            std::memcpy(data_.get() + used_, text.data(), text.size());
            used_ += text.size();
        } else {
            PutLong(text);
        }
    }
    void Put(char c) {
        if (used_ == capacity_)
            Flush();
        data_[used_++] = c;
    }

    // Room for `size` bytes (at most the capacity), to be filled by a buffer-form writer and
    // then committed with Commit(written).
    char *Reserve(std::size_t size) {
        if (capacity_ - used_ < size)
            Flush();
        return data_.get() + used_;
    }
    void Commit(std::size_t written) { used_ += written; }

    // Writes out what is collected; false once any write has failed.
    bool Flush();
    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; } // the errno of the first failed write

  private:
    void PutLong(std::string_view text);
    void Write(const char *data, std::size_t size);

    std::FILE *stream_ = nullptr;
    std::string *sink_ = nullptr;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    int error_ = 0;
};

} // namespace views
