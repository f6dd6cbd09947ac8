#pragma once
/// \file
/// A type-independent view of one numeric QList for QML and the plotting code.

#include <QList>
#include <QObject>

#include <zvk/TypedData.h>

#include <cstdint>

/// Shows a QList of one of ten numeric element types as element count, byte size, elements
/// read and written as double, and a raw typed pointer for the imaging library's kernels.
///
/// The buffer never owns, copies or deletes its list, which must outlive it; the parent-only
/// constructor gives a `TYPE_ERROR` buffer without a list that answers 0, 0.0 or null and
/// ignores writes. Every member that can write (`setAt`, `resize`, `data`, `typedData`, the
/// typed getters) first detaches the list from copies that share its storage; `size`,
/// `sizeInBytes` and `getAt` only read. Nothing here emits `updated()`: whoever changes the
/// list emits it when done. Not locked: the list must not change while another thread
/// reads it through a buffer.
class QtTypedBuffer : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type CONSTANT)
    Q_PROPERTY(uint size READ size NOTIFY updated)
    Q_PROPERTY(uint sizeInBytes READ sizeInBytes NOTIFY updated)

public:
    /// Element types; 0 to 9 equal the `zvk::EDataType` codes.
    enum ETYPE {
        TYPE_INT8 = 0,
        TYPE_UINT8 = 1,
        TYPE_INT16 = 2,
        TYPE_UINT16 = 3,
        TYPE_INT32 = 4,
        TYPE_UINT32 = 5,
        TYPE_INT64 = 6,
        TYPE_UINT64 = 7,
        TYPE_FLT32 = 8,
        TYPE_FLT64 = 9,
        TYPE_ERROR = 10,
    };
    Q_ENUM(ETYPE)

    explicit QtTypedBuffer(QObject* parent = nullptr);
    /// `buffer`, marked as owned by C++, so that QML's collector never deletes a buffer its
    /// model hands out as a property.
    static QtTypedBuffer* applicationOwned(QtTypedBuffer* buffer);
    QtTypedBuffer(QList<signed char>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<unsigned char>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<short>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<unsigned short>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<int>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<unsigned int>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<long>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<unsigned long>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<float>* list, QObject* parent = nullptr);
    QtTypedBuffer(QList<double>* list, QObject* parent = nullptr);

    ETYPE type() const { return m_type; }
    /// Element count cut to 32 bits.
    uint32_t size() const;
    /// `size()` times the element width, in 32-bit arithmetic.
    uint32_t sizeInBytes() const;

    /// Element `i` as double: exact for every type but the 64-bit integers, which round to
    /// the nearest double. 0.0 when `i` is at or past the end.
    Q_INVOKABLE double getAt(uint i) const;
    /// Stores `value` converted to the element type: floats round to nearest; integers
    /// take the truncation toward zero, narrowed by keeping its low bits (300.7 stores 44
    /// in an unsigned byte, -1.0 stores all ones). Truncations past the signed 64-bit range
    /// keep wrapping modulo 2^64, and NaN and the infinities store 0, as every typed writer
    /// of the system does. Nothing is written when `i` is at or past the end.
    Q_INVOKABLE void setAt(uint i, double value);

    /// Exactly `count` elements: the first ones kept, new ones zero.
    void resize(uint32_t count);
    /// The first element; null without a list.
    void* data();
    /// `data()` with the element type; a null pointer of code 14 for `TYPE_ERROR`.
    zvk::STypedData typedData();

    /// The elements when the buffer is of the named type, null otherwise (never converted).
    signed char* int8();
    unsigned char* uint8();
    short* int16();
    unsigned short* uint16();
    int* int32();
    unsigned int* uint32();
    long* int64();
    unsigned long* uint64();
    float* flt32();
    double* flt64();

signals:
    void updated();

private:
    template <typename T>
    T* elements(ETYPE wanted);

    ETYPE m_type = TYPE_ERROR;
    void* m_list = nullptr;
};
