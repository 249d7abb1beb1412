// The record types, blip types and shape types of the drawing records (the record format
// Word binary files keep their pictures and shapes in), shared by the Word binary writer,
// which builds the records, and the reader, which walks them.
#pragma once

#include <cstdint>

namespace qlx::OfficeArt {

inline constexpr uint64_t kHeaderSize = 8;  // 16-bit version and instance, 16-bit type, 32-bit length

// Record types.
inline constexpr uint16_t kDggContainer = 0xF000;
inline constexpr uint16_t kBStoreContainer = 0xF001;
inline constexpr uint16_t kDgContainer = 0xF002;
inline constexpr uint16_t kSpgrContainer = 0xF003;
inline constexpr uint16_t kSpContainer = 0xF004;
inline constexpr uint16_t kFdgg = 0xF006;
inline constexpr uint16_t kBse = 0xF007;
inline constexpr uint16_t kFdg = 0xF008;
inline constexpr uint16_t kFspgr = 0xF009;
inline constexpr uint16_t kFsp = 0xF00A;
inline constexpr uint16_t kOpt = 0xF00B;
inline constexpr uint16_t kClientAnchor = 0xF010;
inline constexpr uint16_t kClientData = 0xF011;
inline constexpr uint16_t kBlipFirst = 0xF018;  // a blip record's type is this plus its blip type
inline constexpr uint16_t kBlipEmf = 0xF01A;
inline constexpr uint16_t kBlipWmf = 0xF01B;
inline constexpr uint16_t kBlipJpeg = 0xF01D;
inline constexpr uint16_t kBlipPng = 0xF01E;
inline constexpr uint16_t kBlipDib = 0xF01F;
inline constexpr uint16_t kSecondaryOpt = 0xF121;
inline constexpr uint16_t kTertiaryOpt = 0xF122;

// Blip types (a store entry's instance and its Windows and Mac types).
inline constexpr uint8_t kBlipTypeEmf = 2;
inline constexpr uint8_t kBlipTypeWmf = 3;
inline constexpr uint8_t kBlipTypeJpeg = 5;
inline constexpr uint8_t kBlipTypePng = 6;
inline constexpr uint8_t kBlipTypeDib = 7;

// The instance of a blip with one identifier; the next value says a second one follows.
inline constexpr uint16_t kSingleUidEmf = 0x3D4;
inline constexpr uint16_t kSingleUidWmf = 0x216;
inline constexpr uint16_t kSingleUidJpeg = 0x46A;
inline constexpr uint16_t kSingleUidPng = 0x6E0;
inline constexpr uint16_t kSingleUidDib = 0x7A8;

// Shape types (an FSP record's instance).
inline constexpr uint16_t kShapeRectangle = 1;
inline constexpr uint16_t kShapePictureFrame = 75;
inline constexpr uint16_t kShapeTextBox = 202;

// Property ids of a property table entry (the low 14 bits) and its flags.
inline constexpr uint16_t kPropIdMask = 0x3FFF;
inline constexpr uint16_t kPropIsBlip = 0x4000;
inline constexpr uint16_t kPropIsComplex = 0x8000;
inline constexpr uint16_t kPropProtection = 0x007F;
inline constexpr uint16_t kPropTextId = 0x0080;
// Crops: signed 16.16 fractions of the picture cut off its top, bottom, left and right.
inline constexpr uint16_t kPropCropFromTop = 0x0100;
inline constexpr uint16_t kPropCropFromBottom = 0x0101;
inline constexpr uint16_t kPropCropFromLeft = 0x0102;
inline constexpr uint16_t kPropCropFromRight = 0x0103;
inline constexpr uint16_t kPropPib = 0x0104;
inline constexpr uint16_t kPropWrapPolygon = 0x0383;
inline constexpr uint16_t kPropGroupShape = 0x03BF;
inline constexpr uint32_t kLockAspectRatioBit = 0x80;  // in the protection property

}  // namespace qlx::OfficeArt
