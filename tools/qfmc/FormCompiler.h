// The form compiler: turns a readable form source into the binary form file the forms engine loads.
//
// Source: one statement per line, '#' starts a comment. The first statement is the header:
//   form scale=0 title=1 size=500 maxextent=300 background=0xC0C0C0
// then one item per line, the kind's name followed by key=value fields:
//   button id=0 group=1 box=10,10,120,40 style=4 edge=2 face=0 weight=1 align=1 caption="OK"
// Common keys: id, group, box=x1,y1,x2,y2, version (defaults to the kind's own), length (forces the record
// length in words: shorter cuts fields off, longer pads with zeros). Colours take 0xBBGGRR or R,G,B... as a
// single number; strings are quoted ("" inside a string is one quote). Unnamed fields are 0 (strings empty).
// A statement "raw w1,w2,..." appends words as they are, for records of any shape.
#pragma once

#include "platform/CString.h"

#include <cstdint>
#include <vector>

namespace qfmc {

struct Result {
    bool ok = false;
    std::vector<int16_t> words;
    CString error;  // "line N: ..." when not ok
};

Result CompileForm(const CString& source);
// Little-endian bytes of the words, as stored in a form file.
std::vector<unsigned char> ToBytes(const std::vector<int16_t>& words);
// Compiles a source file into a form file; false with a message in error.
bool CompileFile(const CString& sourcePath, const CString& outputPath, CString& error);

}  // namespace qfmc
