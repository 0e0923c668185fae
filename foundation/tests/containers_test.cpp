/*
 * Checks gen::array growth, bounds checks, resizing, copying and searching, and gen::array_ptr's
 * ownership rules for deleting, removing, taking over and appending elements. The pointer-array
 * tests share the fixture's deletions counter, which every CountedElement bumps from its
 * destructor. Comparing that count shows that an element was deleted, and deleted exactly once.
 * Arrays are built with an initial capacity and a growth step, mostly 64 and 32, and every
 * expected capacity follows from those two numbers. Access outside the elements in use must throw
 * gen::genlib_out_of_range carrying the bad index and the count in use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/gen_array.h"
#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"

namespace {

// Elements whose deletion is counted; deleted through the base class, as the image
// model's owning arrays delete slides and layers.
struct Element {
    // The virtual destructor lets an array of Element pointers delete a CountedElement through the
    // base pointer and still run the counting destructor.
    virtual ~Element() = default;
    int value = 0;
};

struct CountedElement : Element {
    // deletions points at the fixture's counter, so that counter must outlive every element made
    // here.
    explicit CountedElement(int v, int* deletions) : deletions_(deletions) { value = v; }
    ~CountedElement() override { ++*deletions_; }
    int* deletions_;
};

class FoundationPointerArray : public ::testing::Test {
protected:
    // Fills an array with elements valued first, first + 1, ...
    void fill(gen::array_ptr<Element>& items, int n, int first = 0) {
        for (int i = 0; i < n; ++i) items.append(new CountedElement(first + i, &deletions));
    }

    static std::vector<int> values(const gen::array_ptr<Element>& items) {
        std::vector<int> result;
        // Null entries show as -1, which is how the tests see slots that delete_range has emptied.
        for (const Element* item : items) result.push_back(item == nullptr ? -1 : item->value);
        return result;
    }

    int deletions = 0;
};

// Works for both array kinds. The call must throw rather than return, and the limit in the
// exception must equal count(), not capacity().
template <typename Array>
void expect_out_of_range(const Array& items, std::uint32_t index) {
    try {
        (void)items.at(index);
        FAIL() << "at(" << index << ") did not raise";
    } catch (const gen::genlib_out_of_range& error) {
        EXPECT_EQ(error.index, index);
        EXPECT_EQ(error.limit, items.count());
    }
}

TEST(FoundationArray, GrowsByStepFromInitialCapacity) {
    struct Case {
        std::uint32_t appended;
        std::uint32_t capacity;
    };
    // With initial capacity 64 and step 32, capacity stays 64 up to 64 elements and each overflow
    // adds one step: 65 elements give 96, 97 give 128 and 129 give 160.
    const Case cases[] = {{0, 64}, {64, 64}, {65, 96}, {96, 96}, {97, 128}, {129, 160}};
    for (const Case& c : cases) {
        gen::array<long> numbers(64, 32);
        for (std::uint32_t i = 0; i < c.appended; ++i) numbers.append(static_cast<long>(i) * 3);
        EXPECT_EQ(numbers.capacity(), c.capacity) << c.appended << " appended";
        ASSERT_EQ(numbers.count(), c.appended);
        for (std::uint32_t i = 0; i < c.appended; ++i) ASSERT_EQ(numbers.at(i), static_cast<long>(i) * 3);
    }
}

TEST(FoundationArray, AtOutsideTheElementsInUseRaisesIndexAndLimit) {
    gen::array<unsigned char> bytes(64, 32);
    expect_out_of_range(bytes, 0);
    bytes.append(7);
    bytes.append(9);
    EXPECT_EQ(bytes.at(1), 9);
    expect_out_of_range(bytes, 2);   // at(count)
    // Index 63 lies inside the allocated block but beyond the two elements in use, so it still
    // raises.
    expect_out_of_range(bytes, 63);  // allocated but not in use
    // This case expects only the base gen::genlib_error, so it pins neither index nor limit.
    EXPECT_THROW((void)bytes.at(gen::npos), gen::genlib_error);
}

TEST(FoundationArray, SetCapacityOnlyGrowsAndKeepsElements) {
    gen::array<int> numbers(4, 2);
    for (int i = 0; i < 3; ++i) numbers.append(i + 10);
    // A capacity below the current one is ignored; only growth takes effect.
    numbers.set_capacity(2);
    EXPECT_EQ(numbers.capacity(), 4u);
    numbers.set_capacity(100);
    EXPECT_EQ(numbers.capacity(), 100u);
    EXPECT_EQ(numbers.count(), 3u);
    EXPECT_EQ((std::vector<int>(numbers.begin(), numbers.end())), (std::vector<int>{10, 11, 12}));
}

TEST(FoundationArray, ZeroInitialCapacityGrowsOnFirstAppend) {
    // With no initial block, the first append allocates one step of 32 elements.
    gen::array<int> numbers(0, 32);
    numbers.append(5);
    EXPECT_EQ(numbers.capacity(), 32u);
    EXPECT_EQ(numbers[0], 5);
}

TEST(FoundationArray, ResizeClearsTheElementsItBringsIntoUse) {
    gen::array<unsigned char> bytes(64, 32);
    bytes.resize(200);
    for (unsigned char& b : bytes) b = 0xAB;
    // Shrinking to 10 and then growing to 20 must zero elements 10 to 19, although they held 0xAB
    // before. Element 9 stayed in use and is left alone.
    bytes.resize(10);
    bytes.resize(20);
    EXPECT_EQ(bytes[9], 0xAB);
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[19], 0);
}

TEST(FoundationArray, CopiesAreIndependentAndMovesEmptyTheSource) {
    gen::array<int> original(64, 32);
    for (int i = 0; i < 70; ++i) original.append(i);
    gen::array<int> copy(original);
    copy[0] = 99;
    EXPECT_EQ(original[0], 0);
    EXPECT_EQ(copy.count(), 70u);

    gen::array<int> moved(std::move(copy));
    EXPECT_EQ(moved.count(), 70u);
    EXPECT_EQ(moved[0], 99);
    EXPECT_EQ(copy.count(), 0u);
    // After the move the source has count 0 and can still be appended to.
    copy.append(1);  // the moved-from array is still usable
    EXPECT_EQ(copy.at(0), 1);
}

// Predicate for find_if. It returns 0 for a match and nonzero otherwise, as a comparison function
// does.
int differs_from(const int* element, const void* wanted) {
    return *element == *static_cast<const int*>(wanted) ? 0 : 1;
}

TEST(FoundationArray, FindIfReturnsFirstElementThePredicateAccepts) {
    gen::array<int> numbers(64, 32);
    for (int v : {4, 8, 15, 8}) numbers.append(v);
    const int eight = 8, sixteen = 16;
    // The first 8 is at index 1, so the later duplicate at index 3 is not reported.
    EXPECT_EQ(numbers.find_if(&eight, differs_from), 1);
    EXPECT_EQ(numbers.find_if(&sixteen, differs_from), -1);
}

TEST_F(FoundationPointerArray, GrowsByStepAndDeletesOwnedElementsThroughVirtualDestructor) {
    {
        gen::array_ptr<Element> items(64, 32, true);
        // 97 elements overflow both 64 and 96, so capacity reaches 128 after two steps.
        fill(items, 97);
        EXPECT_EQ(items.capacity(), 128u);
        items.append(nullptr);  // null entries are skipped when deleting
    }
    // Only the 97 elements are counted; the null entry appended last adds nothing.
    EXPECT_EQ(deletions, 97);
}

TEST_F(FoundationPointerArray, NonOwningArrayLeavesElementsAlone) {
    CountedElement kept(1, &deletions);
    {
        gen::array_ptr<Element> view(64, 32, false);
        view.append(&kept);
        view.remove(0, 1);
        view.append(&kept);
        // On a non-owning array delete_range neither deletes nor empties the slot, so index 0
        // still points at kept.
        view.delete_range(0, gen::npos);
        EXPECT_EQ(view.at(0), &kept);
    }
    EXPECT_EQ(deletions, 0);
}

TEST_F(FoundationPointerArray, AtOutsideTheElementsRaisesIndexAndLimit) {
    gen::array_ptr<Element> items(64, 32, true);
    fill(items, 3);
    EXPECT_EQ(items.at(2)->value, 2);
    expect_out_of_range(items, 3);
}

TEST_F(FoundationPointerArray, RemoveDeletesTheRangeAndClosesTheGap) {
    struct Case {
        std::uint32_t first, n;
        std::vector<int> left;
        int deleted;
    };
    // Each case starts from five elements 0 to 4. An n past the end is clamped, a first equal to
    // the count removes nothing, and an n of 0 removes nothing. Because the array owns its
    // elements, remove deletes what it drops.
    const Case cases[] = {
        {1, 2, {0, 3, 4}, 2},
        {3, 100, {0, 1, 2}, 2},     // n clamped to the end
        {0, gen::npos, {}, 5},
        {5, 1, {0, 1, 2, 3, 4}, 0},  // first at count: nothing
        {2, 0, {0, 1, 2, 3, 4}, 0},
    };
    for (const Case& c : cases) {
        deletions = 0;
        gen::array_ptr<Element> items(64, 32, true);
        fill(items, 5);
        items.remove(c.first, c.n);
        EXPECT_EQ(values(items), c.left) << "remove(" << c.first << ", " << c.n << ")";
        EXPECT_EQ(deletions, c.deleted) << "remove(" << c.first << ", " << c.n << ")";
    }
}

TEST_F(FoundationPointerArray, DeleteRangeKeepsCountAndIsNotRepeatedByTheDestructor) {
    {
        gen::array_ptr<Element> items(64, 32, true);
        fill(items, 5);
        // This deletes elements 3 and 4 and nulls their slots without changing the count. The next
        // call deletes element 1, making three deletions so far.
        items.delete_range(3, gen::npos);
        items.delete_range(1, 1);
        EXPECT_EQ(items.count(), 5u);
        EXPECT_EQ(deletions, 3);
        EXPECT_EQ(values(items), (std::vector<int>{0, -1, 2, -1, -1}));
    }
    // The destructor skips the nulled slots and deletes only elements 0 and 2, so each of the five
    // is deleted once.
    EXPECT_EQ(deletions, 5);
}

TEST_F(FoundationPointerArray, ClearDeletesFreesAndStartsOver) {
    gen::array_ptr<Element> items(64, 32, true);
    fill(items, 10);
    items.clear();
    EXPECT_EQ(deletions, 10);
    EXPECT_EQ(items.count(), 0u);
    fill(items, 1, 42);
    EXPECT_EQ(items.at(0)->value, 42);
    // clear frees the block, so the next append grows from zero by one step to 32 instead of
    // returning to the initial 64.
    EXPECT_EQ(items.capacity(), 32u);
}

TEST_F(FoundationPointerArray, TakeAllPassesOwnershipOnlyWhenAskedAndOwned) {
    struct Case {
        bool other_owns, take_ownership;
        bool this_owns_after, other_owns_after;
    };
    // Ownership moves to the taker only when the other array owned and ownership was asked for. In
    // every other case the taker ends non-owning, even though it was built owning. The other array
    // keeps its flag only when it owned and ownership was not asked for.
    const Case cases[] = {
        {true, true, true, false},
        {true, false, false, true},
        {false, true, false, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        deletions = 0;
        std::vector<CountedElement*> made;
        {
            gen::array_ptr<Element> other(64, 32, c.other_owns);
            // 70 elements exceed the initial 64, so take_all must carry the taker past its own
            // initial capacity.
            for (int i = 0; i < 70; ++i) {
                made.push_back(new CountedElement(i, &deletions));
                other.append(made.back());
            }
            {
                gen::array_ptr<Element> taker(64, 32, true);
                taker.take_all(other, c.take_ownership);
                EXPECT_EQ(taker.owns(), c.this_owns_after);
                EXPECT_EQ(other.owns(), c.other_owns_after);
                EXPECT_EQ(taker.count(), 70u);
                EXPECT_GE(taker.capacity(), 70u);
                EXPECT_EQ(taker.at(69), made[69]);
            }
        }
        // When neither array ends up owning, the test deletes the elements itself. Across all four
        // cases the counter then shows each element deleted once, whether by an array or by the
        // test.
        if (!c.other_owns)
            for (CountedElement* element : made) delete element;
        EXPECT_EQ(deletions, 70) << "each element deleted exactly once";
    }
}

TEST_F(FoundationPointerArray, AppendAllFromNonOwningIntoOwningRaisesOwnerMismatch) {
    CountedElement outside(7, &deletions);
    gen::array_ptr<Element> view(64, 32, false);
    view.append(&outside);
    gen::array_ptr<Element> owner(64, 32, true);
    fill(owner, 2);
    // A non-owning source cannot feed an owning array. The call throws genlib_owner_mismatch, and
    // the owner's two elements stay as they were.
    EXPECT_THROW(owner.append_all(view), gen::genlib_owner_mismatch);
    EXPECT_EQ(values(owner), (std::vector<int>{0, 1}));

    gen::array_ptr<Element> other_view(64, 32, false);
    other_view.append_all(view);
    EXPECT_EQ(other_view.at(0), &outside);
    // The reverse direction is allowed and leaves the owner's flag set, so only owner will delete
    // elements 0 and 1.
    other_view.append_all(owner);  // a non-owning array may view owned elements
    EXPECT_TRUE(owner.owns());
    EXPECT_EQ(values(other_view), (std::vector<int>{7, 0, 1}));
}

TEST_F(FoundationPointerArray, AppendAllTakesOverOwnedElements) {
    {
        gen::array_ptr<Element> owner(64, 32, true);
        fill(owner, 2);
        {
            gen::array_ptr<Element> giver(64, 32, true);
            fill(giver, 3, 10);
            owner.append_all(giver);
            // Appending from an owning array also moves ownership. The giver's flag is cleared, so
            // its destruction deletes nothing, and owner later deletes all five, each once.
            EXPECT_FALSE(giver.owns());
        }
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(values(owner), (std::vector<int>{0, 1, 10, 11, 12}));
    }
    EXPECT_EQ(deletions, 5);
}

TEST_F(FoundationPointerArray, AppendAllGrowsByStepOrByWhatIsAppended) {
    struct Case {
        std::uint32_t had, added, capacity;
    };
    // Growth is the larger of one step and the number appended. 60 + 4 fits in 64; 60 + 10 needs
    // one step, giving 96; 60 + 50 adds 50, giving 114; 0 + 200 gives 64 + 200 = 264.
    const Case cases[] = {{60, 4, 64}, {60, 10, 96}, {60, 50, 114}, {0, 200, 264}};
    for (const Case& c : cases) {
        gen::array_ptr<Element> owner(64, 32, true);
        gen::array_ptr<Element> giver(64, 32, true);
        fill(owner, static_cast<int>(c.had));
        fill(giver, static_cast<int>(c.added), 1000);
        owner.append_all(giver);
        EXPECT_EQ(owner.capacity(), c.capacity) << c.had << " + " << c.added;
        ASSERT_EQ(owner.count(), c.had + c.added);
        EXPECT_EQ(owner.at(c.had + c.added - 1)->value, 1000 + static_cast<int>(c.added) - 1);
    }
}

// Uses the same 0-for-a-match convention, but here the predicate receives the stored Element
// pointer itself rather than a pointer to the slot.
int value_differs(const Element* element, const void* wanted) {
    return element->value == *static_cast<const int*>(wanted) ? 0 : 1;
}

TEST_F(FoundationPointerArray, FindIfGivesThePredicateTheElementPointer) {
    gen::array_ptr<Element> items(64, 32, true);
    fill(items, 5, 20);
    const int twenty_three = 23, nine = 9;
    EXPECT_EQ(items.find_if(&twenty_three, value_differs), 3);
    EXPECT_EQ(items.find_if(&nine, value_differs), -1);
}

TEST_F(FoundationPointerArray, OwningArrayOfStringsDeletesThem) {
    gen::array_ptr<gen::string> arguments(64, 32, true);
    arguments.append(new gen::string("s=\\tmp\\*.jpg"));
    arguments.append(new gen::string("-ov"));
    EXPECT_EQ(*arguments.at(1), "-ov");
    // remove deletes the first string through the owning array and shifts "-ov" down to index 0.
    arguments.remove(0, 1);
    EXPECT_EQ(*arguments.at(0), "-ov");
}

}  // namespace
