#pragma once
// The spelunker's capsule shop on a run's landing: his vendor, made on his first strike, one free pick.
namespace SpelunkerVendor {
void Install();
}
