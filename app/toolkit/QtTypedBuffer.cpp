#include "QtTypedBuffer.h"

#include <QJSEngine>

#include <type_traits>

static_assert(sizeof(long) == 8 && sizeof(unsigned long) == 8,
    "the 64-bit element types are long and unsigned long");

// Every element type once, in `ETYPE` order: the C++ type, its code and its typed getter.
#define ZVK_TYPED_BUFFER_TYPES(X)                                                                                     \
    X(signed char, TYPE_INT8, int8)                                                                                  \
    X(unsigned char, TYPE_UINT8, uint8)                                                                              \
    X(short, TYPE_INT16, int16)                                                                                      \
    X(unsigned short, TYPE_UINT16, uint16)                                                                           \
    X(int, TYPE_INT32, int32)                                                                                        \
    X(unsigned int, TYPE_UINT32, uint32)                                                                             \
    X(long, TYPE_INT64, int64)                                                                                       \
    X(unsigned long, TYPE_UINT64, uint64)                                                                            \
    X(float, TYPE_FLT32, flt32)                                                                                      \
    X(double, TYPE_FLT64, flt64)

namespace {

// Calls `f` with the list cast to its element type; the result of a typeless buffer is
// `fallback`.
template <typename R, typename F>
R visitList(QtTypedBuffer::ETYPE type, void* list, R fallback, F&& f)
{
    if (!list)
        return fallback;
    switch (type) {
#define ZVK_VISIT_CASE(T, code, getter)                                                                               \
    case QtTypedBuffer::code:                                                                                        \
        return f(static_cast<QList<T>*>(list));
        ZVK_TYPED_BUFFER_TYPES(ZVK_VISIT_CASE)
#undef ZVK_VISIT_CASE
    case QtTypedBuffer::TYPE_ERROR:
        break;
    }
    return fallback;
}

template <typename T>
T fromDouble(double value)
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(value);
    else
        // Within the range of the intermediate integer (signed 32 bits for the narrow
        // types, signed 64 bits for the wide ones) keeping the low bits of the 64-bit
        // truncation stores exactly that integer's low bits. Past it, where a plain cast
        // would be undefined, the truncation goes on wrapping modulo 2^64 and NaN and the
        // infinities give 0: the shared rule of every typed writer, not a saturation.
        return zvk::DoubleToInteger<T>(value);
}

} // namespace

QtTypedBuffer::QtTypedBuffer(QObject* parent) : QObject(parent) {}

QtTypedBuffer* QtTypedBuffer::applicationOwned(QtTypedBuffer* buffer)
{
    QJSEngine::setObjectOwnership(buffer, QJSEngine::CppOwnership);
    return buffer;
}

#define ZVK_LIST_CONSTRUCTOR(T, code, getter)                                                                         \
    QtTypedBuffer::QtTypedBuffer(QList<T>* list, QObject* parent) : QObject(parent), m_type(code), m_list(list) {}
ZVK_TYPED_BUFFER_TYPES(ZVK_LIST_CONSTRUCTOR)
#undef ZVK_LIST_CONSTRUCTOR

uint32_t QtTypedBuffer::size() const
{
    return visitList(m_type, m_list, uint32_t{0},
        [](const auto* list) { return static_cast<uint32_t>(list->size()); });
}

uint32_t QtTypedBuffer::sizeInBytes() const
{
    return visitList(m_type, m_list, uint32_t{0}, [](const auto* list) {
        using T = typename std::remove_pointer_t<decltype(list)>::value_type;
        return static_cast<uint32_t>(list->size()) * static_cast<uint32_t>(sizeof(T));
    });
}

double QtTypedBuffer::getAt(uint i) const
{
    return visitList(m_type, m_list, 0.0, [i](const auto* list) {
        // The const `at` reads without detaching the list from its copies.
        return qsizetype(i) < list->size() ? static_cast<double>(list->at(i)) : 0.0;
    });
}

void QtTypedBuffer::setAt(uint i, double value)
{
    visitList(m_type, m_list, 0, [i, value](auto* list) {
        using T = typename std::remove_pointer_t<decltype(list)>::value_type;
        if (qsizetype(i) < list->size())
            (*list)[i] = fromDouble<T>(value);
        return 0;
    });
}

void QtTypedBuffer::resize(uint32_t count)
{
    visitList(m_type, m_list, 0, [count](auto* list) {
        list->resize(qsizetype(count));
        return 0;
    });
}

void* QtTypedBuffer::data()
{
    return visitList(m_type, m_list, static_cast<void*>(nullptr),
        [](auto* list) { return static_cast<void*>(list->data()); });
}

zvk::STypedData QtTypedBuffer::typedData()
{
    if (m_type == TYPE_ERROR)
        return {nullptr, zvk::InvalidDataType};
    return {data(), static_cast<zvk::EDataType>(m_type)};
}

template <typename T>
T* QtTypedBuffer::elements(ETYPE wanted)
{
    if (m_type != wanted || !m_list)
        return nullptr;
    return static_cast<QList<T>*>(m_list)->data();
}

#define ZVK_TYPED_GETTER(T, code, getter)                                                                             \
    T* QtTypedBuffer::getter() { return elements<T>(code); }
ZVK_TYPED_BUFFER_TYPES(ZVK_TYPED_GETTER)
#undef ZVK_TYPED_GETTER
#undef ZVK_TYPED_BUFFER_TYPES

#include "moc_QtTypedBuffer.cpp"
