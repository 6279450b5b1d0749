// The page shell; the controller and its views fill it.
export function App() {
  return <div className="app-shell min-h-svh text-ink" />;
}
