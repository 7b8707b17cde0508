#pragma once

// A field and a key of a file's layout as the program names them
// (dbo_cod::Code, dbo_cod::KeyCodeType). Code that takes a field or a key
// takes these, passes them on to records, filters and layouts, and compares
// them only for equality.
using FieldRef = int;
using KeyRef = int;
