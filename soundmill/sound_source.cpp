#include "soundmill/sound_source.h"

#include <cstdio>

#include "host/host.h"
#include "soundmill/stdio_sound_io.h"

namespace soundmill {
namespace {

// libsndfile's sentences, without their "Error : " and full stop; ours put them in brackets.
std::string library_text(SNDFILE* sound) {
    std::string text = sf_strerror(sound);
    if (text.rfind("Error : ", 0) == 0) text.erase(0, 8);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

// Why libsndfile could not open a file. Its texts for other failures can mislead (a few
// bytes of MP3 get "File does not exist"), so they are left out.
std::string open_failure() {
    switch (sf_error(nullptr)) {
        case SF_ERR_UNRECOGNISED_FORMAT:
            return "not a sound in a known format";
        case SF_ERR_MALFORMED_FILE:
            return "a damaged sound file";
        case SF_ERR_UNSUPPORTED_ENCODING:
            return "a kind of sound data it cannot read (" + library_text(nullptr) + ")";
        default:
            return "a damaged sound file, or one of a kind it cannot read";
    }
}

// Decoders may give a little less than a header declares (an MP3's padding); a
// twentieth of the length is left for that.
constexpr sf_count_t kShortfallShare = 20;

std::string seconds(sf_count_t frames, int rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(frames) / rate);
    return text;
}

}  // namespace

SoundSource::SoundSource(std::string_view path) {
    reason_ = host::read_problem(path);
    if (!reason_.empty()) return;
    file_ = host::open_file(path, "rb");
    if (file_ == nullptr) {
        reason_ = host::read_problem(path);
        if (reason_.empty()) reason_ = "cannot be opened";
        return;
    }
    sound_ = sf_open_virtual(stdio_sound_io(), SFM_READ, &info_, file_);
    if (sound_ == nullptr) {
        reason_ = open_failure();
        return;
    }
    if (info_.channels < 1 || info_.samplerate < 1) {
        reason_ = "a damaged sound file (no channels or no sample rate)";
        sf_close(sound_);
        sound_ = nullptr;
    }
}

SoundSource::~SoundSource() {
    if (sound_ != nullptr) sf_close(sound_);
    if (file_ != nullptr) std::fclose(file_);
}

void SoundSource::check_whole() {
    const sf_count_t declared = info_.frames;
    if (declared <= 0 || declared == SF_COUNT_MAX) return;
    if (frames_read_ < declared - declared / kShortfallShare) {
        reason_ = "damaged sound data: it ends after " + seconds(frames_read_, info_.samplerate) + " of its " +
                  seconds(declared, info_.samplerate) + " seconds";
    }
}

void SoundSource::read_mono(std::size_t frames, std::vector<float>* mono) {
    mono->clear();
    if (sound_ == nullptr) return;
    const auto channels = static_cast<std::size_t>(info_.channels);
    interleaved_.resize(frames * channels);
    const sf_count_t got = sf_readf_float(sound_, interleaved_.data(), static_cast<sf_count_t>(frames));
    if (sf_error(sound_) != SF_ERR_NO_ERROR) {
        reason_ = "damaged sound data (" + library_text(sound_) + ")";
        return;
    }
    if (got <= 0) {
        check_whole();
        return;
    }
    frames_read_ += got;
    mono->resize(static_cast<std::size_t>(got));
    const float* from = interleaved_.data();
    const float share = 1.0f / static_cast<float>(channels);
    for (float& sample : *mono) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += from[c];
        sample = sum * share;
        from += channels;
    }
}

}  // namespace soundmill
