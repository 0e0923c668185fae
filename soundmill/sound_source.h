// A sound file of any kind libsndfile reads (WAV in its PCM and float forms, FLAC, Ogg
// Vorbis, Opus, MP3, AIFF, ...), opened through the host layer and read as mono blocks.
// The kind is told by the file's contents, never by its name.
#pragma once

#include <sndfile.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace soundmill {

class SoundSource {
public:
    // Opens the file; on failure the source is not open and reason() says why.
    explicit SoundSource(std::string_view path);
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    bool is_open() const { return sound_ != nullptr; }
    const std::string& reason() const { return reason_; }
    int rate() const { return info_.samplerate; }

    // Reads up to `frames` frames, each the mean of its channels, full scale -1..1, into
    // `mono`, which it resizes to what was read. An empty block is the end of the sound,
    // or a failure of its data when reason() is no longer empty: a decoder's error, or
    // data that ends well before the length its header declares (an MP3 whose frames
    // were overwritten decodes in part without an error). A WAV whose data chunk claims
    // more than the file holds gives what is there, as the game's own loader does.
    void read_mono(std::size_t frames, std::vector<float>* mono);

private:
    // At the end of the data: whether it held the length its header declares.
    void check_whole();

    std::FILE* file_ = nullptr;
    SNDFILE* sound_ = nullptr;
    SF_INFO info_{};
    std::vector<float> interleaved_;
    sf_count_t frames_read_ = 0;
    std::string reason_;
};

}  // namespace soundmill
