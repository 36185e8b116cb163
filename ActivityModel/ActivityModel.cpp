// Anchor source so the library exists before its first value type lands.
namespace stridelog::activity_model_anchor {
int anchor = 0;
}
