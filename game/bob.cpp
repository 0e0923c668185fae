/*
 * Creates, fills, draws, animates and moves blitter objects. create_bob makes one surface per
 * frame, each `width + row_pad` wide. load_bob_frame copies byte rows from a loaded picture into
 * one of those frames and marks the object loaded. draw_bob and draw_bob_scaled blit the current
 * frame with colour 0 keyed out. animate_bob and move_bob advance the frame and the position by
 * one step per call. copy_bob shares the original's frame surfaces rather than creating new ones,
 * and destroy_bob releases every one of the 64 slots.
 */
#include "game/bob.h"

#include <cstring>

#include "game/platform.h"

namespace {

int row_pad_for(int width)
{
    // Rounds the row up to a multiple of 8: width 12 gets 4 bytes of padding, width 16 gets none.
    return width % 8 ? 8 - width % 8 : 0;
}

int blit_frame(const Bob* bob, int width, int height, Surface* target)
{
    if (!bob)
        return 0;
    // A hidden object counts as drawn: it returns 1 and blits nothing.
    if (!(bob->attr & BOB_VISIBLE))
        return 1;
    if (bob->current_frame < 0 || bob->current_frame >= bob->frame_count)
        return 0;
    // The source is the whole frame without its padding. The destination uses the size passed in,
    // which is the object's own size for draw_bob and the caller's size for draw_bob_scaled.
    const Rect source{0, 0, bob->width, bob->height};
    const Rect dest{bob->x, bob->y, bob->x + width, bob->y + height};
    return display_blit_keyed(target, dest, bob->frames[bob->current_frame], source);
}

}  // namespace

int create_bob(Bob* bob, int x, int y, int width, int height, int frame_count, int attr)
{
    if (!bob || width <= 0 || height <= 0 || frame_count < 1 || frame_count > BOB_MAX_FRAMES)
        return 0;
    bob->state = 1;
    bob->attr = attr;
    bob->x = x;
    bob->y = y;
    bob->vx = bob->vy = 0;
    bob->width = width;
    bob->height = height;
    bob->row_pad = row_pad_for(width);
    bob->current_frame = 0;
    bob->frame_count = frame_count;
    bob->animation_tick = 0;
    bob->animation_period = 0;
    // All 64 slots are cleared first, so slots past frame_count, and those after a failed surface,
    // hold null.
    for (Surface*& frame : bob->frames)
        frame = nullptr;
    for (int i = 0; i < frame_count; ++i) {
        bob->frames[i] = display_create_surface(width + bob->row_pad, height);
        // Frames made before the failure stay in the object until destroy_bob.
        if (!bob->frames[i])
            return 0;
    }
    return 1;
}

int copy_bob(Bob* copy, const Bob* original)
{
    if (!copy || !original || copy == original)
        return 0;
    *copy = *original;
    // After the struct copy, both objects point at the same surfaces. Every slot, the null ones
    // included, is passed to display_share_surface.
    for (Surface* frame : copy->frames)
        display_share_surface(frame);
    return 1;
}

int destroy_bob(Bob* bob)
{
    if (!bob)
        return 0;
    // Each slot is nulled after release, so a second destroy_bob passes only nulls.
    for (Surface*& frame : bob->frames) {
        display_release_surface(frame);
        frame = nullptr;
    }
    return 1;
}

int load_bob_frame(Bob* bob, const LoadedBitmap* bitmap, int frame, int cx, int cy, int mode)
{
    if (!bob || !bitmap || frame < 0 || frame >= bob->frame_count || !bob->frames[frame])
        return 0;
    if (mode == BOB_CELL_MODE) {
        // Cells are read with a 1-pixel border around each. A 32 by 24 cell at (2, 1) starts at x
        // 2*33+1 = 67 and y 1*25+1 = 26.
        cx = cx * (bob->width + 1) + 1;
        cy = cy * (bob->height + 1) + 1;
    }
    // The picture's width in pixels serves as its row length in bytes.
    const long long source_row = bitmap->info_header.width;
    const long long start = cy * source_row + cx;
    // The end of the last row copied. It must not exceed the loaded bytes, and negative cells or
    // positions are rejected.
    const long long last = start + (bob->height - 1) * source_row + bob->width;
    if (!bitmap->pixels || source_row <= 0 || cx < 0 || cy < 0 ||
        last > static_cast<long long>(bitmap->pixel_bytes))
        return 0;

    std::uint8_t* dest;
    int pitch;
    if (!display_lock(bob->frames[frame], &dest, &pitch))
        return 0;
    // Rows are laid one after another at width + pad bytes; the pitch is not consulted.
    const std::uint8_t* source = bitmap->pixels.get() + start;
    for (int row = 0; row < bob->height; ++row) {
        std::memcpy(dest, source, bob->width);
        source += source_row;
        dest += bob->width + bob->row_pad;
    }
    display_unlock(bob->frames[frame]);
    // Set only after a complete copy. An early return leaves the flag as it was.
    bob->attr |= BOB_LOADED;
    return 1;
}

int draw_bob(const Bob* bob, Surface* target)
{
    return bob ? blit_frame(bob, bob->width, bob->height, target) : 0;
}

int draw_bob_scaled(const Bob* bob, int width, int height, Surface* target)
{
    return blit_frame(bob, width, height, target);
}

int animate_bob(Bob* bob)
{
    if (!bob)
        return 0;
    // Single-frame objects stay on frame 0. Multi-frame objects advance one frame once the tick
    // reaches the period, so a period of 3 changes the frame on every third call, and periods of 0
    // or 1 on every call. Objects with neither flag are left unchanged.
    if (bob->attr & BOB_SINGLE_FRAME) {
        bob->current_frame = 0;
    } else if (bob->attr & BOB_MULTI_FRAME) {
        if (++bob->animation_tick >= bob->animation_period) {
            bob->animation_tick = 0;
            if (++bob->current_frame >= bob->frame_count)
                bob->current_frame = 0;
        }
    }
    return 1;
}

int move_bob(Bob* bob)
{
    if (!bob)
        return 0;
    // One velocity step per call, with no bounds or clipping applied.
    bob->x += bob->vx;
    bob->y += bob->vy;
    return 1;
}

int set_bob_position(Bob* bob, int x, int y)
{
    if (!bob)
        return 0;
    bob->x = x;
    bob->y = y;
    return 1;
}

int set_bob_velocity(Bob* bob, int vx, int vy)
{
    if (!bob)
        return 0;
    bob->vx = vx;
    bob->vy = vy;
    return 1;
}

int set_bob_animation_period(Bob* bob, int period)
{
    if (!bob)
        return 0;
    bob->animation_period = period;
    return 1;
}
