import { invoke } from './bridge';

/** Calls one of the host's own commands ("read_dir_by_path", "frontend_ready", ...). */
export function call_host<T = unknown>(command: string, args: object = {}): Promise<T> {
  return invoke<T>(command, args);
}
