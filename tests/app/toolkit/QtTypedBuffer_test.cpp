/*
 * Checks QtTypedBuffer, a QObject that gives untyped access by index to a QList of one of ten
 * element types which it does not own. The typed suite repeats the same tests for each element
 * type, and the plain tests cover numeric conversion, a buffer without a list, signals and use
 * from a script. Expectations are mostly read from the caller's list, because writes through the
 * buffer must land there. Two rules run through the tests: a write must first detach shared QList
 * storage, and the owner of the list, not the buffer, announces changes.
 */
#include "toolkit/QtTypedBuffer.h"

#include <QJSEngine>
#include <QMetaEnum>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

namespace {

using Buffer = QtTypedBuffer;

// The element type, its type code and its typed getter, for each of the ten lists.
template <typename T>
struct Element;

// Ties each C++ type to its code and getter at compile time, so that a typed test can find both
// from T alone. The 64-bit codes are paired with long and unsigned long, which presumes a platform
// where long has 64 bits.
#define ELEMENT(type, code, getter)                                              \
    template <>                                                                  \
    struct Element<type> {                                                       \
        static constexpr Buffer::ETYPE kType = Buffer::code;                     \
        static type* typed(Buffer& buffer) { return buffer.getter(); }           \
    };
ELEMENT(signed char, TYPE_INT8, int8)
ELEMENT(unsigned char, TYPE_UINT8, uint8)
ELEMENT(short, TYPE_INT16, int16)
ELEMENT(unsigned short, TYPE_UINT16, uint16)
ELEMENT(int, TYPE_INT32, int32)
ELEMENT(unsigned int, TYPE_UINT32, uint32)
ELEMENT(long, TYPE_INT64, int64)
ELEMENT(unsigned long, TYPE_UINT64, uint64)
ELEMENT(float, TYPE_FLT32, flt32)
ELEMENT(double, TYPE_FLT64, flt64)
#undef ELEMENT

// The ten typed getters as untyped pointers, in type-code order.
std::array<void*, 10> typedGetters(Buffer& buffer)
{
    // The order matters, because callers index this array with the numeric type code.
    return {buffer.int8(), buffer.uint8(), buffer.int16(), buffer.uint16(), buffer.int32(),
        buffer.uint32(), buffer.int64(), buffer.uint64(), buffer.flt32(), buffer.flt64()};
}

// Empty on purpose: it only gives the typed suite a class template to instantiate for each element
// type.
template <typename T>
class QtTypedBufferOfEachType : public testing::Test {};

using ElementTypes = testing::Types<signed char, unsigned char, short, unsigned short, int,
    unsigned int, long, unsigned long, float, double>;
TYPED_TEST_SUITE(QtTypedBufferOfEachType, ElementTypes);

TYPED_TEST(QtTypedBufferOfEachType, ShowsTheListWithItsTypeSizeAndPointers)
{
    using T = TypeParam;
    // The values fit in every element type, signed char included, and are exact in float, so one
    // set of expectations serves all ten.
    QList<T> list{T(1), T(2), T(100)};
    Buffer buffer(&list, nullptr);

    EXPECT_EQ(buffer.type(), Element<T>::kType);
    EXPECT_EQ(buffer.size(), 3u);
    EXPECT_EQ(buffer.sizeInBytes(), 3u * sizeof(T));
    EXPECT_EQ(buffer.getAt(0), 1.0);
    EXPECT_EQ(buffer.getAt(2), 100.0);

    const zvk::STypedData typed = buffer.typedData();
    // Both sides are cast to int because the codes come from two unrelated enumerations.
    EXPECT_EQ(static_cast<int>(typed.type), static_cast<int>(Element<T>::kType));
    EXPECT_EQ(typed.data, list.data());
    EXPECT_EQ(buffer.data(), list.data());
    const std::array<void*, 10> getters = typedGetters(buffer);
    for (int code = 0; code < 10; ++code) {
        SCOPED_TRACE(code);
        // A getter of another type must return null and not reinterpret the storage, so exactly
        // one of the ten pointers is set.
        EXPECT_EQ(getters[code], code == Element<T>::kType ? list.data() : nullptr);
    }
    EXPECT_EQ(Element<T>::typed(buffer), list.data());
}

TYPED_TEST(QtTypedBufferOfEachType, IgnoresIndicesAtAndPastTheEnd)
{
    using T = TypeParam;
    QList<T> list{T(7), T(8)};
    Buffer buffer(&list, nullptr);
    // Index 2 is the first one past the end. The largest uint would become -1 if it were narrowed
    // to int, and 0 if a bounds check added 1 to it.
    for (uint i : {2u, 3u, 1000000u, std::numeric_limits<uint>::max()}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buffer.getAt(i), 0.0);
        buffer.setAt(i, 5.0);
    }
    EXPECT_EQ(list, (QList<T>{T(7), T(8)}));
    // The last valid index still works, so the bound is not one too strict.
    buffer.setAt(1, 9.0);
    EXPECT_EQ(list, (QList<T>{T(7), T(9)}));
}

TYPED_TEST(QtTypedBufferOfEachType, ResizesWithZerosAndKeepsTheFirstElements)
{
    using T = TypeParam;
    QList<T> list;
    Buffer buffer(&list, nullptr);
    buffer.resize(5);
    // Parentheses matter here: braces would build a list of the two elements 5 and 0 instead of
    // five zeros.
    EXPECT_EQ(list, QList<T>(5, T(0)));
    EXPECT_EQ(buffer.size(), 5u);
    buffer.setAt(0, 3.0);
    buffer.setAt(1, 4.0);
    buffer.resize(2);
    EXPECT_EQ(list, (QList<T>{T(3), T(4)}));
    buffer.resize(0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(buffer.sizeInBytes(), 0u);
}

TYPED_TEST(QtTypedBufferOfEachType, WritesNeverReachACopySharingTheStorage)
{
    using T = TypeParam;
    const QList<T> original{T(1), T(2), T(3)};
    // Each writing member must detach on its own, so each gets a freshly shared list.
    const auto shared = [&] { return std::make_tuple(original, original); };

    {
        auto [list, copy] = shared();
        Buffer buffer(&list, nullptr);
        EXPECT_EQ(buffer.getAt(0), 1.0);  // reading leaves the storage shared
        // constData() never detaches. Calling data() on a non-const list would separate the two
        // and spoil the comparison.
        EXPECT_EQ(list.constData(), copy.constData());
        buffer.setAt(0, 9.0);
        EXPECT_EQ(list.at(0), T(9));
        EXPECT_EQ(copy, original);
    }
    {
        auto [list, copy] = shared();
        Buffer buffer(&list, nullptr);
        // The size does not change, so this covers the case where resize has no element to add or
        // drop and still has to detach.
        buffer.resize(3);
        EXPECT_NE(list.constData(), copy.constData());
    }
    // Writes through a raw pointer obtained from the buffer. Finding 42 in the list proves that
    // the pointer leads to its live storage and not to a temporary copy, and the unchanged copy
    // proves that the detach came before the pointer was handed out.
    const auto writeThrough = [&](auto pointerOf) {
        auto [list, copy] = shared();
        Buffer buffer(&list, nullptr);
        static_cast<T*>(pointerOf(buffer))[1] = T(42);
        EXPECT_EQ(list.at(1), T(42));
        EXPECT_EQ(copy, original);
    };
    writeThrough([](Buffer& b) { return b.data(); });
    writeThrough([](Buffer& b) { return b.typedData().data; });
    writeThrough([](Buffer& b) { return static_cast<void*>(Element<T>::typed(b)); });
}

TEST(QtTypedBuffer, WithoutAListAnswersZeroAndIgnoresWrites)
{
    Buffer buffer;
    EXPECT_EQ(buffer.type(), Buffer::TYPE_ERROR);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.sizeInBytes(), 0u);
    EXPECT_EQ(buffer.getAt(0), 0.0);
    buffer.setAt(0, 1.0);
    // Without a list there is nothing to grow, so the size asked for is dropped and not
    // remembered.
    buffer.resize(4);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
    const zvk::STypedData typed = buffer.typedData();
    EXPECT_EQ(typed.data, nullptr);
    EXPECT_EQ(typed.type, zvk::InvalidDataType);
    for (void* pointer : typedGetters(buffer))
        EXPECT_EQ(pointer, nullptr);

    // A list constructor given no list keeps its type but answers the same.
    Buffer listless(static_cast<QList<double>*>(nullptr), nullptr);
    // The type comes from the constructor that was chosen, so it is known even though no list was
    // passed. Code using the buffer therefore cannot take a valid type as a sign that data exists.
    EXPECT_EQ(listless.type(), Buffer::TYPE_FLT64);
    EXPECT_EQ(listless.size(), 0u);
    EXPECT_EQ(listless.getAt(0), 0.0);
    listless.setAt(0, 1.0);
    listless.resize(3);
    EXPECT_EQ(listless.flt64(), nullptr);
    EXPECT_EQ(listless.typedData().data, nullptr);
}

TEST(QtTypedBuffer, TypeCodesEqualTheElementTypeCodesOfTheImagingLibrary)
{
    const std::pair<Buffer::ETYPE, zvk::EDataType> pairs[] = {
        {Buffer::TYPE_INT8, zvk::Int8}, {Buffer::TYPE_UINT8, zvk::UInt8},
        {Buffer::TYPE_INT16, zvk::Int16}, {Buffer::TYPE_UINT16, zvk::UInt16},
        {Buffer::TYPE_INT32, zvk::Int32}, {Buffer::TYPE_UINT32, zvk::UInt32},
        {Buffer::TYPE_INT64, zvk::Int64}, {Buffer::TYPE_UINT64, zvk::UInt64},
        {Buffer::TYPE_FLT32, zvk::Flt32}, {Buffer::TYPE_FLT64, zvk::Flt64}};
    // The codes have to agree as numbers, because typed data is described by a code of the
    // library's enumeration while the buffer reports its own.
    for (const auto& [type, code] : pairs)
        EXPECT_EQ(static_cast<uint32_t>(type), static_cast<uint32_t>(code));
    // The ten real types use codes 0 to 9, so the error code lies just past the end of any table
    // indexed by type.
    EXPECT_EQ(Buffer::TYPE_ERROR, 10);
}

// The stored element read back exactly, as its two's-complement bits widened to 64.
uint64_t storedBits(Buffer& buffer)
{
    // Reads through the typed pointers and not through getAt, whose double result could round a
    // 64-bit value. Signed types are sign-extended first, so a stored int8 of -56 becomes
    // 0xFFFFFFFFFFFFFFC8, while unsigned types are padded with zeros.
    switch (buffer.type()) {
    case Buffer::TYPE_INT8: return uint64_t(int64_t(*buffer.int8()));
    case Buffer::TYPE_UINT8: return *buffer.uint8();
    case Buffer::TYPE_INT16: return uint64_t(int64_t(*buffer.int16()));
    case Buffer::TYPE_UINT16: return *buffer.uint16();
    case Buffer::TYPE_INT32: return uint64_t(int64_t(*buffer.int32()));
    case Buffer::TYPE_UINT32: return *buffer.uint32();
    case Buffer::TYPE_INT64: return uint64_t(*buffer.int64());
    case Buffer::TYPE_UINT64: return *buffer.uint64();
    // Reached for floating-point buffers and the error type. The failure is recorded, and the 0
    // only satisfies the return type.
    default: ADD_FAILURE() << "not an integer buffer"; return 0;
    }
}

// Conversion to unsigned is defined modulo 2^64, so bits(-1) has all 64 bits set and matches what
// storedBits returns for a stored -1.
constexpr uint64_t bits(int64_t value) { return uint64_t(value); }

TEST(QtTypedBuffer, SetAtTruncatesAndKeepsTheLowBitsOfTheIntermediateInteger)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Exact powers of two. Doubles between 2^63 and 2^64 lie 2048 apart and those just above 2^64
    // lie 4096 apart, which is why the offsets used below are multiples of those steps: a smaller
    // one could be rounded away before setAt saw it.
    const double two31 = 0x1p31, two32 = 0x1p32, two63 = 0x1p63, two64 = 0x1p64;
    struct Case {
        Buffer::ETYPE type;
        double value;
        uint64_t stored;
    };
    // The fraction is dropped toward zero first, then the low bits are kept. For int8, 200.0 has
    // the low byte 0xC8, which reads as -56. For uint8, 300.7 becomes 300, and 300 - 256 = 44. For
    // int16, 40000 - 65536 = -25536. The value 1e300 stores 0 because a double that large is a
    // multiple of 2^64.
    const Case cases[] = {
        {Buffer::TYPE_INT8, 127.9, 127},
        {Buffer::TYPE_INT8, -128.9, bits(-128)},
        {Buffer::TYPE_INT8, 200.0, bits(-56)},
        {Buffer::TYPE_INT8, -1.0, bits(-1)},
        {Buffer::TYPE_UINT8, 300.7, 44},
        {Buffer::TYPE_UINT8, -1.0, 255},
        {Buffer::TYPE_UINT8, 256.0, 0},
        {Buffer::TYPE_UINT8, 255.99, 255},
        {Buffer::TYPE_UINT8, -0.99, 0},
        {Buffer::TYPE_INT16, -2.9, bits(-2)},
        {Buffer::TYPE_INT16, 40000.0, bits(-25536)},
        {Buffer::TYPE_UINT16, 65543.0, 7},
        {Buffer::TYPE_UINT16, -1.0, 65535},
        {Buffer::TYPE_INT32, 2147483647.9, 2147483647},
        {Buffer::TYPE_INT32, -2147483648.9, bits(-2147483648)},
        {Buffer::TYPE_INT32, -7.5, bits(-7)},
        {Buffer::TYPE_UINT32, -1.0, 4294967295u},
        {Buffer::TYPE_UINT32, 3e9, 3000000000u},
        {Buffer::TYPE_UINT32, two32 + 3.0, 3},
        {Buffer::TYPE_INT64, -9.7, bits(-9)},
        {Buffer::TYPE_INT64, 0x1p62 + 1024.0, (uint64_t(1) << 62) + 1024},
        {Buffer::TYPE_INT64, -two63, uint64_t(1) << 63},
        {Buffer::TYPE_UINT64, -1.0, ~uint64_t(0)},
        {Buffer::TYPE_UINT64, 1.5, 1},
        {Buffer::TYPE_UINT64, two63, uint64_t(1) << 63},
        {Buffer::TYPE_UINT64, two63 + 4096.0, (uint64_t(1) << 63) + 4096},
        {Buffer::TYPE_UINT64, two64 - 2048.0, ~uint64_t(0) - 2047},
        {Buffer::TYPE_UINT64, -two63, uint64_t(1) << 63},
        // Past the intermediate integer's range the truncation wraps modulo 2^64 (it is
        // never saturated); NaN and the infinities store 0.
        {Buffer::TYPE_INT8, two32 + 5.0, 5},
        {Buffer::TYPE_UINT16, -(two32 + 1.0), 65535},
        {Buffer::TYPE_INT32, two31, bits(-2147483648)},
        {Buffer::TYPE_INT32, two32 + 9.0, 9},
        {Buffer::TYPE_UINT32, two63 + two32 + 4096.0, 4096},
        {Buffer::TYPE_INT64, two63, uint64_t(1) << 63},
        {Buffer::TYPE_UINT64, two64, 0},
        {Buffer::TYPE_UINT64, two64 + 8192.0, 8192},
        {Buffer::TYPE_UINT64, -two64 + 4096.0, 4096},
        {Buffer::TYPE_INT32, 1e300, 0},
        {Buffer::TYPE_INT8, nan, 0},
        {Buffer::TYPE_UINT32, nan, 0},
        {Buffer::TYPE_INT64, nan, 0},
        {Buffer::TYPE_UINT64, nan, 0},
        {Buffer::TYPE_INT16, inf, 0},
        {Buffer::TYPE_UINT64, -inf, 0},
    };

    // One element each, since setAt ignores an index past the end. The lists are declared before
    // the buffers that point at them and so outlive them.
    QList<signed char> int8s{0};
    QList<unsigned char> uint8s{0};
    QList<short> int16s{0};
    QList<unsigned short> uint16s{0};
    QList<int> int32s{0};
    QList<unsigned int> uint32s{0};
    QList<long> int64s{0};
    QList<unsigned long> uint64s{0};
    // Listed in type-code order because the loop picks a buffer by its code. Only the eight
    // integer types are present, so a floating-point row in the table would index past the end.
    Buffer buffers[] = {Buffer(&int8s, nullptr), Buffer(&uint8s, nullptr),
        Buffer(&int16s, nullptr), Buffer(&uint16s, nullptr), Buffer(&int32s, nullptr),
        Buffer(&uint32s, nullptr), Buffer(&int64s, nullptr), Buffer(&uint64s, nullptr)};
    for (const Case& c : cases) {
        Buffer& buffer = buffers[c.type];
        SCOPED_TRACE(testing::Message() << QMetaEnum::fromType<Buffer::ETYPE>().valueToKey(c.type)
                                        << " setAt " << std::hexfloat << c.value);
        buffer.setAt(0, c.value);
        EXPECT_EQ(storedBits(buffer), c.stored);
        buffer.setAt(0, 1.0);  // so that a write that stores nothing cannot pass
        ASSERT_EQ(storedBits(buffer), 1u);
    }
}

TEST(QtTypedBuffer, FloatElementsRoundToNearestAndReadBackWidened)
{
    QList<float> floats{0.0f};
    QList<double> doubles{0.0};
    Buffer flt32(&floats, nullptr);
    Buffer flt64(&doubles, nullptr);

    flt32.setAt(0, 0.1);
    EXPECT_EQ(floats.at(0), 0.1f);
    // Widening restores the rounded float and not the original number: 0.1f is about
    // 0.100000001490, so it differs from the double 0.1.
    EXPECT_EQ(flt32.getAt(0), double(0.1f));
    EXPECT_NE(flt32.getAt(0), 0.1);
    flt32.setAt(0, 1e300);
    // 1e300 is far above the largest float, about 3.4e38, and the expected result is infinity, not
    // a clamped maximum.
    EXPECT_EQ(floats.at(0), std::numeric_limits<float>::infinity());
    flt32.setAt(0, std::nan(""));
    // Floating-point lists keep a NaN, whereas the integer lists above turn it into 0.
    EXPECT_TRUE(std::isnan(floats.at(0)));

    flt64.setAt(0, 0.1);
    EXPECT_EQ(doubles.at(0), 0.1);
    flt64.setAt(0, -0.0);
    // -0.0 compares equal to 0.0, so only the sign bit can show that the value was stored
    // unchanged.
    EXPECT_TRUE(std::signbit(doubles.at(0)));
    flt64.setAt(0, std::nan(""));
    EXPECT_TRUE(std::isnan(flt64.getAt(0)));
}

TEST(QtTypedBuffer, GetAtRoundsSixtyFourBitIntegersToTheNearestDouble)
{
    // Above 2^53 not every integer has a double of its own. 2^53 + 1 lies midway between 2^53 and
    // 2^53 + 2, and 2^53 + 3 midway between 2^53 + 2 and 2^53 + 4. From 2^54 on the step is 4, so
    // 2^54 + 2 is a tie as well.
    QList<long> int64s{(1L << 53) + 1, (1L << 53) + 3, std::numeric_limits<long>::min(), -1};
    QList<unsigned long> uint64s{~0UL, (1UL << 63) + 1, 1UL << 63, (1UL << 54) + 2};
    QList<unsigned int> uint32s{4294967295u};
    QList<signed char> int8s{-128};
    Buffer i64(&int64s, nullptr), u64(&uint64s, nullptr), u32(&uint32s, nullptr), i8(&int8s, nullptr);

    EXPECT_EQ(i64.getAt(0), 0x1p53);                  // tie: to the even neighbour below
    EXPECT_EQ(i64.getAt(1), 0x1p53 + 4.0);            // tie: to the even neighbour above
    EXPECT_EQ(i64.getAt(2), -0x1p63);
    EXPECT_EQ(i64.getAt(3), -1.0);
    EXPECT_EQ(u64.getAt(0), 0x1p64);                  // unsigned, never -1
    EXPECT_EQ(u64.getAt(1), 0x1p63);
    EXPECT_EQ(u64.getAt(2), 0x1p63);
    EXPECT_EQ(u64.getAt(3), 0x1p54);                  // tie: to even
    EXPECT_EQ(u32.getAt(0), 4294967295.0);
    EXPECT_EQ(i8.getAt(0), -128.0);
}

TEST(QtTypedBuffer, LeavesTheUpdatedSignalToTheListsOwner)
{
    QList<double> list{1.0, 2.0};
    Buffer buffer(&list, nullptr);
    QSignalSpy updated(&buffer, &Buffer::updated);
    buffer.setAt(0, 5.0);
    buffer.resize(6);
    buffer.resize(1);
    std::ignore = buffer.data();
    EXPECT_EQ(updated.count(), 0);
    // Emitting by hand proves that the spy was connected, which gives the zero count before it its
    // meaning.
    emit buffer.updated();
    EXPECT_EQ(updated.count(), 1);
}

TEST(QtTypedBuffer, QmlSeesTheSizesTheTypeAndTheElementAccessors)
{
    QList<short> list{10, 20, 30};
    Buffer buffer(&list, nullptr);
    QJSEngine engine;
    // The buffer lives on the stack, so the engine must not take ownership and delete it during
    // garbage collection.
    QJSEngine::setObjectOwnership(&buffer, QJSEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("buffer"), engine.newQObject(&buffer));

    const QJSValue result = engine.evaluate(QStringLiteral(
        "buffer.setAt(1, -2.9);"
        "[buffer.size, buffer.sizeInBytes, buffer.type, buffer.getAt(1), buffer.getAt(2),"
        " buffer.getAt(3)].join(' ')"));
    // A script error comes back as a value and is not thrown, so it has to be tested before the
    // text is compared.
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    // Three shorts take 6 bytes and 2 is the code of TYPE_INT16. The written -2.9 is truncated to
    // -2, and index 3 lies past the end and reads as 0.
    EXPECT_EQ(result.toString(), QStringLiteral("3 6 2 -2 30 0"));
    EXPECT_EQ(list, (QList<short>{10, -2, 30}));

    const QMetaObject& meta = Buffer::staticMetaObject;
    const QMetaProperty size = meta.property(meta.indexOfProperty("size"));
    EXPECT_FALSE(size.isWritable());
    // With this notify signal, QML bindings on size are refreshed when the list's owner emits
    // updated. The type is declared constant instead, as it does not change during a buffer's
    // life.
    EXPECT_EQ(size.notifySignal().name(), QByteArray("updated"));
    EXPECT_TRUE(meta.property(meta.indexOfProperty("type")).isConstant());
    EXPECT_EQ(QMetaEnum::fromType<Buffer::ETYPE>().keyToValue("TYPE_ERROR"), 10);
}

} // namespace
