#pragma once
#include <string>

// How much the 3D scene spends per frame. Low draws no shadows and plain ground, for software
// renderers; Medium a smaller shadow map with one filtered lookup; High the full shadow map with
// a 3x3 filter. Stored as its number (0, 1, 2).
enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

// The quality the scene is drawn at, and what the drawing back-end found out about the renderer.
// Main thread only.
class GraphicsSettings {
public:
    static GraphicsQuality Quality() { return quality_; }
    static void SetQuality(GraphicsQuality quality) { quality_ = quality; }

    // The renderer's name (GL_RENDERER) once a drawing back-end has made its context; empty before.
    static const std::string& RendererName() { return rendererName_; }
    static void SetRendererName(std::string name) { rendererName_ = std::move(name); }
    // Whether the renderer draws on the processor (Mesa's llvmpipe, softpipe or swrast).
    static bool IsSoftwareRenderer() { return IsSoftwareRendererName(rendererName_); }
    static bool IsSoftwareRendererName(const std::string& name);
    // Low on a software renderer, High otherwise (and before any renderer is known).
    static GraphicsQuality DefaultQuality() { return IsSoftwareRenderer() ? GraphicsQuality::Low : GraphicsQuality::High; }

private:
    static inline GraphicsQuality quality_ = GraphicsQuality::High;
    static inline std::string rendererName_;
};
