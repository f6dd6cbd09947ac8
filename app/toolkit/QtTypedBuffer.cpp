#include "QtTypedBuffer.h"

#include <QJSEngine>

#include <type_traits>

static_assert(sizeof(long) == 8 && sizeof(unsigned long) == 8,
    "the 64-bit element types are long and unsigned long");

namespace {

// Calls `f` with the list cast to its element type; the result of a typeless buffer is
// `fallback`.
template <typename R, typename F>
R visitList(QtTypedBuffer::ETYPE type, void* list, R fallback, F&& f)
{
    if (!list)
        return fallback;
    switch (type) {
    case QtTypedBuffer::TYPE_INT8:
        return f(static_cast<QList<signed char>*>(list));
    case QtTypedBuffer::TYPE_UINT8:
        return f(static_cast<QList<unsigned char>*>(list));
    case QtTypedBuffer::TYPE_INT16:
        return f(static_cast<QList<short>*>(list));
    case QtTypedBuffer::TYPE_UINT16:
        return f(static_cast<QList<unsigned short>*>(list));
    case QtTypedBuffer::TYPE_INT32:
        return f(static_cast<QList<int>*>(list));
    case QtTypedBuffer::TYPE_UINT32:
        return f(static_cast<QList<unsigned int>*>(list));
    case QtTypedBuffer::TYPE_INT64:
        return f(static_cast<QList<long>*>(list));
    case QtTypedBuffer::TYPE_UINT64:
        return f(static_cast<QList<unsigned long>*>(list));
    case QtTypedBuffer::TYPE_FLT32:
        return f(static_cast<QList<float>*>(list));
    case QtTypedBuffer::TYPE_FLT64:
        return f(static_cast<QList<double>*>(list));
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

QtTypedBuffer::QtTypedBuffer(QList<signed char>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_INT8), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<unsigned char>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_UINT8), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<short>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_INT16), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<unsigned short>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_UINT16), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<int>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_INT32), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<unsigned int>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_UINT32), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<long>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_INT64), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<unsigned long>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_UINT64), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<float>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_FLT32), m_list(list)
{
}

QtTypedBuffer::QtTypedBuffer(QList<double>* list, QObject* parent)
    : QObject(parent), m_type(TYPE_FLT64), m_list(list)
{
}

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

signed char* QtTypedBuffer::int8() { return elements<signed char>(TYPE_INT8); }
unsigned char* QtTypedBuffer::uint8() { return elements<unsigned char>(TYPE_UINT8); }
short* QtTypedBuffer::int16() { return elements<short>(TYPE_INT16); }
unsigned short* QtTypedBuffer::uint16() { return elements<unsigned short>(TYPE_UINT16); }
int* QtTypedBuffer::int32() { return elements<int>(TYPE_INT32); }
unsigned int* QtTypedBuffer::uint32() { return elements<unsigned int>(TYPE_UINT32); }
long* QtTypedBuffer::int64() { return elements<long>(TYPE_INT64); }
unsigned long* QtTypedBuffer::uint64() { return elements<unsigned long>(TYPE_UINT64); }
float* QtTypedBuffer::flt32() { return elements<float>(TYPE_FLT32); }
double* QtTypedBuffer::flt64() { return elements<double>(TYPE_FLT64); }

#include "moc_QtTypedBuffer.cpp"
