#pragma once

// Open modes of the driver: an access part and a sharing part, combined with |.
// They hold across processes and across program threads of one process.
namespace OpenMode {
constexpr int ReadOnly = 0x00;
constexpr int WriteOnly = 0x01;
constexpr int ReadWrite = 0x02;
constexpr int DenyAll = 0x10;
constexpr int DenyWrite = 0x20;
constexpr int DenyRead = 0x30;
constexpr int DenyNone = 0x40;

constexpr int Shared = ReadWrite | DenyNone;   // 42h, what the file managers use
constexpr int Exclusive = ReadWrite | DenyAll; // 12h, what the conversion uses

constexpr int accessPart(int mode)
{
    return mode & 0x0F;
}
constexpr int sharingPart(int mode)
{
    return mode & 0xF0;
}
constexpr bool writes(int mode)
{
    return accessPart(mode) != ReadOnly;
}
} // namespace OpenMode
