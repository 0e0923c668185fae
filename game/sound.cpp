/*
 * Loads PCM WAV files into a fixed table of 64 slots and plays them through platform audio
 * buffers, naming each sound by its slot index. A load reads the whole file, walks its RIFF chunks
 * to find the format and sample data, takes the first free slot and copies the samples into a new
 * buffer. sound_init must succeed before loading. A slot counts as playable while it holds a
 * buffer, which play, stop, status and delete all test. The game's sounds load by role with a
 * fallback to defaults, and the fire sound is duplicated so up to eight can sound at once.
 */
#include "game/sound.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "game/assets.h"
#include "game/platform.h"
#include "host/host.h"

SoundSlot sound_table[MAX_SOUNDS];
GameSounds game_sounds = {NO_SOUND, NO_SOUND,
                          {NO_SOUND, NO_SOUND, NO_SOUND, NO_SOUND, NO_SOUND, NO_SOUND,
                           NO_SOUND, NO_SOUND}};

namespace {

constexpr int PCM_FORMAT = 1;
constexpr std::uint64_t CHUNK_HEADER = 8;
constexpr std::uint64_t FORMAT_RECORD = 18;

// Set once the audio device is open. load_game_sounds loads nothing while it is false.
bool sound_system_made = false;

// Where the samples lie in the file: offset and size in bytes, plus the rate recorded in the
// format record.
struct WavSamples {
    int rate;
    std::uint64_t offset;
    std::uint64_t size;
};

// Little-endian 32 bits: bytes 01 02 00 00 give 0x0201 = 513.
std::uint32_t get32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Finds the chunk `id` among the chunks from `position` up to `end`; gives the
// offset of its header, or false.
bool find_chunk(const std::vector<std::uint8_t>& file, const char* id, std::uint64_t position,
                std::uint64_t end, std::uint64_t* found)
{
    // Each chunk is an 8-byte header (4-byte id, 4-byte size) followed by a body padded to even
    // length, so a 5-byte body advances 8 + 5 + 1 = 14 bytes. The loop stops when a whole header
    // no longer fits before end.
    while (position + CHUNK_HEADER <= end) {
        if (std::memcmp(file.data() + position, id, 4) == 0) {
            *found = position;
            return true;
        }
        const std::uint64_t size = get32(file.data() + position + 4);
        position += CHUNK_HEADER + size + (size & 1);
    }
    return false;
}

// The RIFF WAVE layout: the format record (18 bytes read at the start of the "fmt "
// chunk, PCM only) and the "data" chunk after it. A data chunk that claims more than
// the file holds gives the samples that are there. Null, or why the file is refused.
const char* find_samples(const std::vector<std::uint8_t>& file, WavSamples* samples)
{
    const std::uint64_t length = file.size();
    if (length < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    // The RIFF size counts from byte 8, so the chunks end at 8 plus that size, and never past the
    // file's end.
    const std::uint64_t riff_end = std::min<std::uint64_t>(length, CHUNK_HEADER + get32(file.data() + 4));

    std::uint64_t format;
    if (!find_chunk(file, "fmt ", 12, riff_end, &format))
        return "no format chunk";
    const std::uint64_t record = format + CHUNK_HEADER;
    // All 18 record bytes must lie within the file before any is read, even when the chunk claims
    // fewer.
    if (record + FORMAT_RECORD > length)
        return "format chunk cut short";
    const std::uint8_t* fields = file.data() + record;
    // The first field is the 16-bit little-endian format tag.
    if ((fields[0] | fields[1] << 8) != PCM_FORMAT)
        return "not PCM";
    const std::uint64_t format_size = get32(file.data() + format + 4);
    // The data chunk is searched for only after the format chunk and its padding byte.
    const std::uint64_t after_format = record + format_size + (format_size & 1);
    if (after_format > length)
        return "format chunk cut short";

    std::uint64_t data;
    if (!find_chunk(file, "data", after_format, riff_end, &data))
        return "no data chunk";
    // The rate comes from bytes 4 to 7 of the format record.
    samples->rate = static_cast<int>(get32(fields + 4));
    samples->offset = data + CHUNK_HEADER;
    // find_chunk only reports a header lying inside the file, so offset is at most length and the
    // subtraction cannot wrap. For example, a chunk claiming 1000 bytes with 600 left gives 600.
    samples->size = std::min<std::uint64_t>(get32(file.data() + data + 4), length - samples->offset);
    // A data chunk with no bytes left is refused.
    return samples->size > 0 ? nullptr : "no samples";
}

bool read_whole_file(const char* path, std::vector<std::uint8_t>* contents)
{
    std::FILE* file = host::open_file(path, "rb");
    if (!file)
        return false;
    // A negative length means the file could not be measured. The file is closed on every path
    // below.
    const std::int64_t length = host::file_length(file);
    bool read = length >= 0;
    if (read) {
        contents->resize(static_cast<std::size_t>(length));
        // A short read counts as failure.
        read = std::fread(contents->data(), 1, contents->size(), file) == contents->size();
    }
    std::fclose(file);
    return read;
}

int first_free_slot()
{
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        if (sound_table[i].state == 0)
            return i;
    }
    return NO_SOUND;
}

SoundSlot* slot_with_buffer(int id)
{
    // Needs a valid index and a live buffer. Out-of-range ids, -1 among them, give null.
    if (id < 0 || id >= MAX_SOUNDS || !sound_table[id].buffer)
        return nullptr;
    return &sound_table[id];
}

// Loads a WAV file into the first free slot; -1 with the reason in *failure.
int load_into_free_slot(const char* path, const char** failure)
{
    const int id = first_free_slot();
    if (id == NO_SOUND) {
        *failure = "no free sound slot";
        return NO_SOUND;
    }
    std::vector<std::uint8_t> file;
    WavSamples samples;
    if (!read_whole_file(path, &file)) {
        *failure = "the file could not be read";
        return NO_SOUND;
    }
    if ((*failure = find_samples(file, &samples)))
        return NO_SOUND;

    SoundSlot& slot = sound_table[id];
    slot.rate = samples.rate;
    slot.size = static_cast<int>(samples.size);
    // The slot is claimed before the buffer is made. On failure it is given back below, keeping
    // its id.
    slot.state = 1;
    slot.buffer = audio_create_buffer(slot.size);
    if (!slot.buffer || !audio_write_buffer(slot.buffer, file.data() + samples.offset, slot.size)) {
        delete_sound(id);
        // delete_sound does nothing without a buffer. The reset clears state so the slot is free
        // again.
        slot = SoundSlot{nullptr, 0, 0, 0, id};
        *failure = "the sound could not be made";
        return NO_SOUND;
    }
    return id;
}

}  // namespace

int sound_init()
{
    if (!sound_system_made) {
        // Zeroed only before the first successful open. A failed open leaves the flag false, so a
        // later call tries again.
        std::fill(std::begin(sound_table), std::end(sound_table), SoundSlot{});
        if (!audio_open())
            return 0;
        sound_system_made = true;
    }
    // Every call, first or not, releases all buffers and numbers each slot with its own index.
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        delete_sound(i);
        sound_table[i] = SoundSlot{nullptr, 0, 0, 0, i};
    }
    return 1;
}

int sound_shutdown()
{
    delete_all_sounds();
    audio_close();
    sound_system_made = false;
    return 1;
}

int load_wav(const char* path, const char** reason)
{
    const char* failure = nullptr;
    const int id = load_into_free_slot(path, &failure);
    // reason is optional. On success it is set to null.
    if (reason)
        *reason = failure;
    return id;
}

int duplicate_sound(int id)
{
    if (id < 0 || id >= MAX_SOUNDS)
        return NO_SOUND;
    const int copy_id = first_free_slot();
    if (copy_id == NO_SOUND)
        return NO_SOUND;
    SoundSlot& copy = sound_table[copy_id];
    // The copy starts as the whole source slot (state, rate, size), then gets its own duplicated
    // buffer.
    copy = sound_table[id];
    copy.buffer = audio_duplicate_buffer(sound_table[id].buffer);
    if (!copy.buffer) {
        // The claimed slot is given back when the duplicate cannot be made.
        copy.state = 0;
        return NO_SOUND;
    }
    copy.id = copy_id;
    return copy_id;
}

int play_sound(int id, int loop)
{
    SoundSlot* slot = slot_with_buffer(id);
    // A missing sound counts as played (1), so silent runs are not treated as errors.
    if (!slot)
        return 1;
    // Rewound first so every play starts at the beginning. Only loop == 1 loops.
    return audio_rewind(slot->buffer) && audio_play(slot->buffer, loop == 1);
}

int stop_sound(int id)
{
    SoundSlot* slot = slot_with_buffer(id);
    if (!slot)
        return 0;
    audio_stop(slot->buffer);
    audio_rewind(slot->buffer);
    return 1;
}

int sound_status(int id)
{
    SoundSlot* slot = slot_with_buffer(id);
    return slot ? audio_status(slot->buffer) : -1;
}

int delete_sound(int id)
{
    // Releases the buffer only; the slot's state is left as it is.
    SoundSlot* slot = slot_with_buffer(id);
    if (!slot)
        return 0;
    audio_stop(slot->buffer);
    audio_release_buffer(slot->buffer);
    slot->buffer = nullptr;
    return 1;
}

int delete_all_sounds()
{
    for (int i = 0; i < MAX_SOUNDS; ++i)
        delete_sound(i);
    return 1;
}

int load_game_sound(AssetRole role)
{
    const char* reason;
    // Tried first with the role's current path. When that fails and use_default_asset returns
    // true, the load runs again with whatever asset_path gives now.
    int id = load_wav(asset_path(role), &reason);
    if (id == NO_SOUND && use_default_asset(role, reason) &&
        (id = load_wav(asset_path(role), &reason)) == NO_SOUND)
        use_default_asset(role, reason);   // only logs: the default fails too
    return id;
}

void load_game_sounds()
{
    // Every id starts at -1, so without sound, or after a failed load, those sounds stay -1.
    game_sounds.background = game_sounds.explosion = NO_SOUND;
    std::fill(std::begin(game_sounds.fire), std::end(game_sounds.fire), NO_SOUND);
    if (!sound_system_made)
        return;
    game_sounds.background = load_game_sound(BACKGROUND_SOUND);
    game_sounds.explosion = load_game_sound(EXPLOSION_SOUND);
    game_sounds.fire[0] = load_game_sound(FIRE_SOUND);
    // Copies are made only when the first fire sound loaded, and they stop at the first copy that
    // fails, leaving the rest at -1.
    for (int i = 1; i < FIRE_SOUNDS && game_sounds.fire[0] != NO_SOUND; ++i) {
        if ((game_sounds.fire[i] = duplicate_sound(game_sounds.fire[0])) == NO_SOUND)
            return;
    }
}

int play_fire_sound()
{
    for (int id : game_sounds.fire) {
        // Status 0 means loaded and idle. Slots at -1 report -1 and never match, so with all eight
        // busy or missing the result is -1.
        if (sound_status(id) == 0) {
            play_sound(id, 0);
            return id;
        }
    }
    return NO_SOUND;
}
