#pragma once

// Open modes of the driver: an access part and a sharing part, combined with |.
// They hold across processes and across program threads of one process.
enum class OpenMode : int {
    ReadOnly = 0x00,
    WriteOnly = 0x01,
    ReadWrite = 0x02,
    DenyAll = 0x10,
    DenyWrite = 0x20,
    DenyRead = 0x30,
    DenyNone = 0x40,

    Shared = ReadWrite | DenyNone,   // 42h, what the file managers use
    Exclusive = ReadWrite | DenyAll, // 12h, what the conversion uses
};

constexpr OpenMode operator|(OpenMode access, OpenMode sharing)
{
    return OpenMode(int(access) | int(sharing));
}
constexpr OpenMode accessPart(OpenMode mode)
{
    return OpenMode(int(mode) & 0x0F);
}
constexpr OpenMode sharingPart(OpenMode mode)
{
    return OpenMode(int(mode) & 0xF0);
}
constexpr bool writes(OpenMode mode)
{
    return accessPart(mode) != OpenMode::ReadOnly;
}
