#pragma once

#include <concepts>
#include <type_traits>

// Files are told apart by a small number, which FileLayout::file carries: the
// program's files by their FileId, a layout of no program file by NoFile.
constexpr int NoFile = -1;

// An enum names the fields (keys) of one file when fileOfField(e)
// (fileOfKey(e)) is declared beside it; the file lists of data/Layouts.h
// declare both for every file.
template <typename E>
concept FieldEnum = std::is_enum_v<E> && requires(E e)
{
    {
        fileOfField(e)
        } -> std::convertible_to<int>;
};
template <typename E>
concept KeyEnum = std::is_enum_v<E> && requires(E e)
{
    {
        fileOfKey(e)
        } -> std::convertible_to<int>;
};

// A field of a file's layout as the program names it (dbo_cod::Code): which
// file it belongs to and its position there. Made from any file's field enum;
// a layout or record refuses a field of another file. Code that walks a
// layout by position says so with at() or FileLayout::fieldAt().
class FieldRef
{
public:
    template <FieldEnum E>
    constexpr FieldRef(E field) : m_file(fileOfField(field)), m_index(int(field))
    {
    }
    static constexpr FieldRef at(int file, int index) { return FieldRef(file, index); }

    constexpr int file() const { return m_file; }
    constexpr int index() const { return m_index; }
    friend constexpr bool operator==(FieldRef, FieldRef) = default;

private:
    constexpr FieldRef(int file, int index) : m_file(file), m_index(index) {}

    int m_file;
    int m_index;
};

// A key of a file's layout (dbo_cod::KeyCodeType), in the same way.
class KeyRef
{
public:
    template <KeyEnum E> constexpr KeyRef(E key) : m_file(fileOfKey(key)), m_index(int(key)) {}
    static constexpr KeyRef at(int file, int index) { return KeyRef(file, index); }

    constexpr int file() const { return m_file; }
    constexpr int index() const { return m_index; }
    friend constexpr bool operator==(KeyRef, KeyRef) = default;

private:
    constexpr KeyRef(int file, int index) : m_file(file), m_index(index) {}

    int m_file;
    int m_index;
};
