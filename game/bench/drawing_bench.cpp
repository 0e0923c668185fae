// The per-frame work of the shell's hot paths: keyed blits of blitter objects onto the
// clipped back buffer, the frame copy from a picture, and the sound mixer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/bob.h"
#include "game/mixer.h"
#include "game/platform.h"

namespace {


// A 128 by 256 object whose top half is a picture with transparent holes.
struct Scene {
    Scene()
    {
        screen = display_create_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
        display_set_clip(screen, Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
        create_bob(&enemy, 0, 0, 128, 256, 1, BOB_SINGLE_FRAME | BOB_VISIBLE);
        std::uint8_t* pixels;
        int pitch;
        display_lock(enemy.frames[0], &pixels, &pitch);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                reinterpret_cast<std::uint16_t*>(pixels + y * pitch)[x] = (x ^ y) & 8 ? 0 : 0x7BEF;
        display_unlock(enemy.frames[0]);
    }
    ~Scene()
    {
        destroy_bob(&enemy);
        display_release_surface(screen);
    }

    Surface* screen;
    Bob enemy{};
};

void BM_DrawObjects(benchmark::State& state)
{
    Scene scene;
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        display_fill(scene.screen, 0);
        for (int i = 0; i < objects; ++i) {
            set_bob_position(&scene.enemy, (i * 97) % 600 - 40, (i * 61) % 500 - 100);
            draw_bob(&scene.enemy, scene.screen);
        }
    }
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_DrawObjects)->Arg(1)->Arg(24);

void BM_DrawObjectsScaled(benchmark::State& state)
{
    Scene scene;
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < 24; ++i) {
            set_bob_position(&scene.enemy, (i * 97) % 600, (i * 61) % 440);
            draw_bob_scaled(&scene.enemy, size, size, scene.screen);
        }
    }
    state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_DrawObjectsScaled)->Arg(12)->Arg(32)->Arg(96);

void BM_LoadBobFrame(benchmark::State& state)
{
    Scene scene;
    LoadedBitmap picture{};
    picture.info_header.width = 128;
    picture.pixels.reset(new std::uint8_t[BITMAP_PIXEL_BYTES]);
    std::memset(picture.pixels.get(), 0x55, BITMAP_PIXEL_BYTES);
    picture.pixel_bytes = BITMAP_PIXEL_BYTES;
    for (auto _ : state)
        load_bob_frame(&scene.enemy, &picture, 0, 0, 0, BOB_ABSOLUTE_MODE);
    state.SetBytesProcessed(state.iterations() * BITMAP_PIXEL_BYTES);
}
BENCHMARK(BM_LoadBobFrame);

void BM_MixSounds(benchmark::State& state)
{
    const int playing = static_cast<int>(state.range(0));
    auto samples = std::make_shared<std::vector<std::uint8_t>>(22050);
    for (std::size_t i = 0; i < samples->size(); ++i)
        (*samples)[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<SoundBuffer> buffers(playing, SoundBuffer{samples});
    std::vector<SoundBuffer*> table(64, nullptr);
    for (int i = 0; i < playing; ++i) {
        buffers[i].playing = buffers[i].looping = true;
        table[i] = &buffers[i];
    }
    std::uint8_t out[512];
    for (auto _ : state) {
        mixer_mix(table.data(), 64, out, 512);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixSounds)->Arg(1)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
